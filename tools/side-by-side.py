#!/usr/bin/env python3
"""Draws DXF files with lumivex-convert and with ezdxf's drawing add-on, in the same view.

    tools/side-by-side.py [--fit] [--size WxH] [--convert PATH] [--out-dir DIR]
                          [--reference DIR] FILE.dxf ...

For each FILE it writes DIR/NAME.side-by-side.png: on the left our picture, beside it ezdxf's of
the same world window (the one lumivex-convert drew with, read back from its world file), both on
black at the same size, and with --reference the picture of that name from the folder given. It prints, for our side, how many entities of each kind the file holds
and whether our interpreter draws or skips that kind (the kinds it knows are read from the
EntityStarts table of dxf/entity_states.cpp), and, for ezdxf's side, the kinds its frontend drew
and skipped. A development aid: it needs Debian's python3-ezdxf and python3-matplotlib, and
nothing in the build or the tests uses it.
"""
import argparse
import collections
import logging
import os
import re
import subprocess
import sys
import tempfile

DEBIAN_PYTHON = "/usr/bin/python3"

try:
    import ezdxf
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from ezdxf import recover
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.config import Configuration
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from ezdxf.addons.drawing.properties import LayoutProperties
    from PIL import Image, ImageDraw
except ImportError:
    # Another Python first on PATH (pyenv, a venv) does not see Debian's packages.
    if os.path.exists(DEBIAN_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(
        DEBIAN_PYTHON
    ):
        os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON] + sys.argv)
    sys.exit("side-by-side: needs python3-ezdxf and python3-matplotlib (apt-get install them)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUB_ENTITIES = {"VERTEX", "SEQEND"}  # parts of a POLYLINE or INSERT, not kinds of their own
GAP = 6  # grey pixels between the two pictures
LABEL_HEIGHT = 16


def our_kinds():
    """The keywords that start an entity in our interpreter."""
    with open(os.path.join(ROOT, "dxf", "entity_states.cpp"), encoding="utf-8") as f:
        source = f.read()
    table = re.search(r"EntityStarts\[\]\s*=\s*\{(.*?)\n\};", source, re.S)
    if not table:
        sys.exit("side-by-side: no EntityStarts table in dxf/entity_states.cpp")
    return set(re.findall(r'\{"([A-Z0-9_]+)"', table.group(1)))


def pairs(path):
    with open(path, "rb") as f:
        # Only LF ends a line: splitlines() would also split at bytes such as 0x85 in UTF-8 text.
        lines = [line.rstrip("\r") for line in f.read().decode("latin-1").split("\n")]
    for i in range(0, len(lines) - 1, 2):
        try:
            code = int(lines[i].strip())
        except ValueError:
            return  # our reader stops there too ("Invalid File Structure")
        yield code, lines[i + 1].strip()


def count_kinds(path):
    """Entities by kind: model space, paper space (group 67 = 1), and inside block definitions."""
    model, paper, blocks = collections.Counter(), collections.Counter(), collections.Counter()
    section = None
    expect_name = False
    kind = None
    in_paper = False
    in_block = False

    def close():
        if kind and kind not in SUB_ENTITIES:
            (blocks if in_block else paper if in_paper else model)[kind] += 1

    for code, value in pairs(path):
        if expect_name:
            expect_name = False
            if code == 2:
                section = value
                continue
        if code == 0:
            close()
            kind, in_paper = None, False
            if value == "SECTION":
                expect_name = True
            elif value == "ENDSEC":
                section = None
            elif value == "BLOCK":
                in_block = True
            elif value == "ENDBLK":
                in_block = False
            elif section in ("ENTITIES", "BLOCKS"):
                kind = value
        elif code == 67 and kind and value == "1":
            in_paper = True
    close()
    return model, paper, blocks


def run_ours(convert, dxf, size, fit, work):
    """Draws FILE with lumivex-convert; its picture, its world window and its messages."""
    # The program takes full paths of at most 79 characters: draw it through a short link.
    link = os.path.join(work, "in.dxf")
    os.symlink(os.path.abspath(dxf), link)
    png = os.path.join(work, "ours.png")
    args = [convert, "--size", size, "--png", png, "--world-file"]
    if fit:
        args.append("--fit")
    run = subprocess.run(args + [link], capture_output=True, text=True, errors="replace")
    if not os.path.exists(png):
        return None, None, run
    with open(os.path.splitext(png)[0] + ".pgw") as f:
        a, _, _, e, c, f0 = (float(v) for v in f.read().split())
    width, height = (int(v) for v in size.split("x"))
    # The world file names the centres of pixels; the window runs half a pixel beyond them.
    left, top = c - a / 2, f0 - e / 2
    return png, (left, left + a * width, top + e * height, top), run


class CountingFrontend(Frontend):
    """ezdxf's frontend, keeping which kinds it drew and skipped at the top level."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.depth = 0
        self.top = None  # the top-level entity being drawn
        self.drawn, self.skipped, self.nested = (collections.Counter() for _ in range(3))
        self.skipped_now = False

    def skip_entity(self, entity, msg):
        # Skips of entities inside an INSERT or a DIMENSION are not the top level's.
        if self.depth == 0 or entity is self.top:
            self.skipped[f"{entity.dxftype()} ({msg})"] += 1
            self.skipped_now = True

    def draw_entity(self, entity, properties):
        self.depth += 1
        if self.depth == 1:
            self.top = entity
            self.skipped_now = False
        try:
            super().draw_entity(entity, properties)
        except Exception as error:  # one entity it cannot draw does not cost the picture
            self.skip_entity(entity, f"failed: {type(error).__name__}")
        finally:
            self.depth -= 1
        if self.depth == 0 and not self.skipped_now:
            self.drawn[entity.dxftype()] += 1
        elif self.depth > 0:
            self.nested[entity.dxftype()] += 1


def run_ezdxf(dxf, window, size, png):
    try:
        doc = ezdxf.readfile(dxf)
        note = ""
    except ezdxf.DXFStructureError:
        doc, auditor = recover.readfile(dxf)
        note = f"opened in recover mode ({len(auditor.errors)} errors fixed)"
    width, height = (int(v) for v in size.split("x"))
    dpi = 100
    fig = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    ax = fig.add_axes([0, 0, 1, 1])
    msp = doc.modelspace()
    left, right, bottom, top = window
    span = max(abs(right - left), abs(top - bottom))
    config = Configuration.defaults().with_changes(
        lineweight_scaling=0, infinite_line_length=4 * span
    )
    backend = MatplotlibBackend(ax, adjust_figure=False)
    frontend = CountingFrontend(RenderContext(doc), backend, config)
    layout = LayoutProperties.from_layout(msp)
    layout.set_colors("#000000")
    frontend.draw_layout(msp, finalize=True, layout_properties=layout)
    ax.set_xlim(left, right)
    ax.set_ylim(bottom, top)
    ax.set_aspect("auto")
    fig.savefig(png, dpi=dpi, facecolor="#000000")
    plt.close(fig)
    return frontend, note


def combine(panels, out):
    """Pictures with their labels, left to right."""
    pictures = [(Image.open(path).convert("RGB"), label) for path, label in panels]
    width = sum(p.width for p, _ in pictures) + GAP * (len(pictures) - 1)
    height = max(p.height for p, _ in pictures) + LABEL_HEIGHT
    sheet = Image.new("RGB", (width, height), (96, 96, 96))
    draw = ImageDraw.Draw(sheet)
    x = 0
    for picture, label in pictures:
        sheet.paste(picture, (x, LABEL_HEIGHT))
        draw.text((x + 4, 2), label, fill=(255, 255, 255))
        x += picture.width + GAP
    sheet.save(out)


def listing(counter):
    return ", ".join(f"{k} {n}" for k, n in sorted(counter.items())) or "none"


def side_by_side(dxf, options, handled):
    name = os.path.splitext(os.path.basename(dxf))[0]
    out = os.path.join(options.out_dir, name + ".side-by-side.png")
    print(f"== {dxf}")
    model, paper, blocks = count_kinds(dxf)
    drawn = collections.Counter({k: n for k, n in model.items() if k in handled})
    skipped = collections.Counter({k: n for k, n in model.items() if k not in handled})
    print(f"  ours draws:   {listing(drawn)}")
    print(f"  ours skips:   {listing(skipped)}")
    if paper:
        print(f"  paper space (not drawn by either): {listing(paper)}")
    block_skips = collections.Counter({k: n for k, n in blocks.items() if k not in handled})
    if block_skips:
        print(f"  in blocks, ours skips: {listing(block_skips)}")
    # In /tmp, not a long TMPDIR: the path typed into the file dialog has at most 79 characters.
    short = "/tmp" if os.path.isdir("/tmp") else None
    with tempfile.TemporaryDirectory(prefix="sbs", dir=short) as work:
        ours, window, run = run_ours(options.convert, dxf, options.size, options.fit, work)
        messages = run.stderr.strip().replace("\n", " | ")
        print(f"  lumivex-convert: exit {run.returncode}" + (f", {messages}" if messages else ""))
        if not ours:
            print("  no picture from lumivex-convert")
            return 1
        print("  window: x %.6g ... %.6g, y %.6g ... %.6g (bottom ... top)" % window)
        theirs = os.path.join(work, "theirs.png")
        try:
            frontend, note = run_ezdxf(dxf, window, options.size, theirs)
        except Exception as error:  # a file ezdxf cannot read still shows ours
            print(f"  ezdxf failed: {error!r}")
            Image.open(ours).save(out)
            return 1
        if note:
            print(f"  ezdxf: {note}")
        print(f"  ezdxf drew:   {listing(frontend.drawn)}")
        if frontend.skipped:
            print(f"  ezdxf skipped: {listing(frontend.skipped)}")
        panels = [(ours, "lumivex-convert"), (theirs, "ezdxf drawing add-on, same window")]
        if options.reference:
            reference = os.path.join(options.reference, name + ".png")
            if os.path.exists(reference):
                panels.append((reference, "reference picture, its own view"))
        combine(panels, out)
    print(f"  -> {out}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="+", metavar="FILE.dxf")
    parser.add_argument("--fit", action="store_true", help="fit the view to the drawing")
    parser.add_argument("--size", default="800x600", help="each picture's size (default 800x600)")
    parser.add_argument(
        "--convert",
        default=os.path.join(ROOT, "build", "lumivex-convert"),
        help="the lumivex-convert to run (default build/lumivex-convert)",
    )
    parser.add_argument("--out-dir", default=".", help="where the pictures go (default .)")
    parser.add_argument(
        "--reference",
        metavar="DIR",
        help="adds DIR/NAME.png on the right when it exists (the corpus's reference/ folder)",
    )
    options = parser.parse_args()
    if not re.fullmatch(r"\d+x\d+", options.size):
        parser.error("--size takes WxH")
    if not os.access(options.convert, os.X_OK):
        parser.error(f"no lumivex-convert at {options.convert} (build it, or give --convert)")
    os.makedirs(options.out_dir, exist_ok=True)
    # Missing fonts and skipped entities would be logged once a glyph; the listing says enough.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    logging.getLogger("ezdxf").setLevel(logging.ERROR)
    handled = our_kinds()
    failed = 0
    for dxf in options.files:
        failed += side_by_side(dxf, options, handled)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
