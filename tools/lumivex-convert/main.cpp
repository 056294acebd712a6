// lumivex-convert: runs one menu command of Lumivex on each file given, without a display.
#include "tools/lumivex-convert/batch.h"
#include "tools/lumivex-convert/conversion.h"

#include <cstdio>

#ifndef LUMIVEX_VERSION
// Used when the build defines no version. A definition from the build must be a string too, since
// it is printed with %s.
#define LUMIVEX_VERSION "unknown"
#endif

namespace {

// The numbers here are typed by hand and must follow the code: 1024x768 and 8192 are the defaults
// and MaxClientSide in convert_options.h, and the exit statuses are the constants in conversion.h.
// The text is a raw string, so quotes and backslashes stand as they are, but a closing parenthesis
// directly followed by a double quote would end it early.
constexpr const char* Usage = R"(Usage:
  lumivex-convert [--size WxH] [--png OUT.png [--world-file]] [--fit] [--overwrite] FILE.dxf
  lumivex-convert [--size WxH] [--png OUT.png [--world-file]] [--fit] [--overwrite] --wmf [--portable] FILE.dxf
  (both also take [--svg OUT.svg])
  lumivex-convert [--size WxH] [--png OUT.png] --play FILE.wmf
  lumivex-convert [-j N] [options] FILE...
  lumivex-convert --help | --version

Runs one menu command of Lumivex without a display, as a person would: the command,
the file dialog answered with FILE's full path, the answer to "OverWrite ?", then
the window closed.

  FILE.dxf         the " DXF" command: draws the drawing
  --wmf FILE.dxf   the "DXF ==> MetaFile" command: draws it and records FILE.WMF
                   beside it (the name cut at its first dot)
  --play FILE.wmf  the "MetaFile" command: plays the metafile

A FILE without an extension gets the command's (.dxf or .wmf), as in the file
dialog. Its full path must have at most 4095 characters.

Options:
  --size WxH     the client area of the maximised window in pixels, each side
                 from 1 to 8192 (default 1024x768)
  --png OUT.png  saves the picture the command left (the window's backing bitmap)
                 as a PNG; written only for exit status 0, 2 and 5
  --svg OUT.svg  writes the drawing of a DXF command as SVG, streamed as it is
                 drawn: the client area as its view box, a black background,
                 one-pixel strokes in the pens' colours; written only for exit
                 status 0, 2 and 5
  --overwrite    answers Yes to "OverWrite ?" when FILE.WMF exists (else No)
  --fit          fits the view to the drawing: its box shown whole and centred,
                 one scale for both axes, y upwards (done anyway when the
                 header's extents are unset, 1e19 or more, or span nothing)
  --world-file   with --png OUT.png, also writes OUT.pgw: the six-line world
                 file that places the picture's pixels in drawing coordinates
  --portable     with --wmf, records a portable metafile that other programs show
                 at the window's size on black: a placeable header (96 units an
                 inch), the window's mapping and a black background first
  -j N, --jobs N converts N files at once (default 1)
  --help         shows this text
  --version      shows the version

Many files:
  Each FILE is converted as if it were given alone, in a process of its own, and
  one that fails does not stop the others. The names given to --png and --svg
  are then made for each file (also with one file):
    OUT ending in "/", or naming an existing folder: the picture goes into
      that folder (which must exist) as BASE.png or BASE.svg, BASE being the
      file's name without its extension ("house" for plans/house.dxf)
    otherwise: "%n" in OUT stands for BASE, "%d" for the file's folder
      ("plans", or "." for none) and "%%" for "%"; the rest is kept as it is:
      --png 'out/%n.png', --png '%d/%n.png' (beside each file)
  The world file takes the PNG's name with ".pgw". Two files that would write
  the same picture, world file or metafile are refused before anything runs.
  Every line a file's conversion writes to standard error is headed by the file
  as given ("plans/house.dxf: ERROR: Invalid File Structure"), then the line
  "lumivex-convert: FILE: exit status N" when N is not 0. No progress bar is
  shown. SIGINT, SIGTERM or SIGHUP stop the batch: no further file is started,
  the running ones get the signal, and lumivex-convert ends by it.

Every message box the program shows is written to standard error as one line,
"CAPTION: TEXT", or "TEXT" when it has no caption. While a DXF file of more
than 4 MB is read, a progress bar is shown there too, when it is a terminal.

Exit status:
  (with many files, the worst of theirs: 1, then 4, 2, 5, 3, then 0)
  0  the command ended without an error message
  1  anything else that went wrong: bad arguments, a file that cannot be opened
     or read ("Cannot open file", a metafile that cannot be read), "Cannot create
     metafile", "Path too long", a PNG or SVG that cannot be written
  2  "Invalid File Structure" (what was drawn before it is still saved)
  3  the metafile existed and was not overwritten
  4  "Memory Overflow" (nothing is saved)
  5  "Drawing cut short": blocks inserted into blocks asked for more than
     half a billion records (and 16 for each byte of the file); what was drawn
     before is saved
)";

} // namespace

// Parses first and converts last: nothing is read or written for a command line that is refused,
// and the value returned here is the exit status a calling script sees.
int main(int argc, char** argv) {
    // Starts with the defaults of the struct, so an option that is not given keeps its value from
    // there, such as one job and no PNG.
    TConvertOptions options;
    std::string error;
    // The range starts at argv + 1 to leave out the program's name. With no arguments at all it is
    // empty, and parsing fails with "no file given", so a bare call ends with status 1 and the
    // hint to try --help.
    if (!ParseConvertOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        // The parser's text has no program name or line end of its own; both are added here. It
        // goes to standard error, which leaves standard output to the help and version texts.
        std::fprintf(stderr, "lumivex-convert: %s\nTry 'lumivex-convert --help'.\n", error.c_str());
        return ConvertFailed;
    }
    // Must come before the conversions: with --help or --version the parser returns true without
    // requiring a file, so Files has not been filled. When both are given, the help wins.
    if (options.Help) {
        // fputs prints the text as it is; as a printf format, its "%n" and "%d" would be taken as
        // conversions.
        std::fputs(Usage, stdout);
        return ConvertOk;
    }
    if (options.Version) {
        std::printf("lumivex-convert %s\n", LUMIVEX_VERSION);
        return ConvertOk;
    }
    // A single file is converted inside this process, so a "Memory Overflow" there ends the
    // program without coming back to this line; the exit status is then set on that way out.
    return RunConversions(options);
}
