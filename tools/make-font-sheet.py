#!/usr/bin/env python3
"""Writes samples/font-sheet.dxf: every glyph of the stroke font in a grid, with its code.

The drawing is plain R12 DXF with CR LF line ends, in Windows ANSI (cp1252) bytes, so that each
TEXT holds the very character code whose glyph it shows.
"""
import sys

COLUMNS = 16
FIRST, LAST = 32, 255
CELL_W, CELL_H = 10.0, 12.0
GLYPH_H, CODE_H = 5.0, 1.4
ROWS = (LAST - FIRST + COLUMNS) // COLUMNS
WIDTH, HEIGHT = COLUMNS * CELL_W, ROWS * CELL_H + 14.0


def pair(out, code, value):
    out.append(b"%3d\r\n" % code)
    out.append((value if isinstance(value, bytes) else str(value).encode("ascii")) + b"\r\n")


def text(out, layer, x, y, height, string):
    pair(out, 0, "TEXT")
    pair(out, 8, layer)
    pair(out, 10, "%.3f" % x)
    pair(out, 20, "%.3f" % y)
    pair(out, 40, "%.3f" % height)
    pair(out, 1, string)


def line(out, layer, x1, y1, x2, y2):
    pair(out, 0, "LINE")
    pair(out, 8, layer)
    for code, v in ((10, x1), (20, y1), (11, x2), (21, y2)):
        pair(out, code, "%.3f" % v)


def main(path):
    out = []
    pair(out, 0, "SECTION")
    pair(out, 2, "HEADER")
    for name, x, y in (("$EXTMIN", 0, 0), ("$EXTMAX", WIDTH, HEIGHT)):
        pair(out, 9, name)
        pair(out, 10, "%.1f" % x)
        pair(out, 20, "%.1f" % y)
    pair(out, 0, "ENDSEC")
    pair(out, 0, "SECTION")
    pair(out, 2, "TABLES")
    pair(out, 0, "TABLE")
    pair(out, 2, "LAYER")
    for name, colour in (("GLYPHS", 7), ("CODES", 4), ("GRID", 8), ("TITLE", 2)):
        pair(out, 0, "LAYER")
        pair(out, 2, name)
        pair(out, 70, 0)
        pair(out, 62, colour)
    pair(out, 0, "ENDTAB")
    pair(out, 0, "ENDSEC")
    pair(out, 0, "SECTION")
    pair(out, 2, "ENTITIES")
    text(out, "TITLE", 2, HEIGHT - 9, 4, "Lumivex stroke font, codes 32-255")
    top = HEIGHT - 14
    for row in range(ROWS + 1):
        line(out, "GRID", 0, top - row * CELL_H, WIDTH, top - row * CELL_H)
    for col in range(COLUMNS + 1):
        line(out, "GRID", col * CELL_W, top, col * CELL_W, top - ROWS * CELL_H)
    for code in range(FIRST, LAST + 1):
        row, col = divmod(code - FIRST, COLUMNS)
        x, y = col * CELL_W, top - (row + 1) * CELL_H
        text(out, "GLYPHS", x + 2.5, y + 4.5, GLYPH_H, bytes([code]))
        text(out, "CODES", x + 0.6, y + 0.6, CODE_H, str(code))
    pair(out, 0, "ENDSEC")
    pair(out, 0, "EOF")
    with open(path, "wb") as f:
        f.write(b"".join(out))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "samples/font-sheet.dxf")
