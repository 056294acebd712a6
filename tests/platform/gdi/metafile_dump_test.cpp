// The text form of a metafile that tests compare and wmfdump prints.
#include "platform/gdi/metafile_dump.h"
#include "tests/platform/gdi/metafile_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using namespace metafile_test;
using platform::gdi::DumpMetafile;

// These tests turn metafile bytes into lines of text and compare them whole, then do the same
// through the command-line tool and through the one-line problem report. DumpCases pairs each byte
// sequence with the exact dump expected and the success flag. A dump of a damaged file prints the
// records before the damage and ends with an ERROR line, while MetafileProblem gives just the
// first thing wrong, or an empty string for a sound file.
struct DumpCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string text;
    bool ok;
};

std::vector<DumpCase> DumpCases() {
    WmfBytes everything(3);
    // The declared size counts the whole record in 16-bit words: two for the size, one for the
    // function and nine for the font. That makes 12, the largest here, hence maxrecord=12.
    everything.Raw(3 + 9, kCreateFont, {})
        .Words(std::vector<std::uint16_t>(9, 0))
        .Record(kCreatePen, {0, 2, 0, 0x2010, 0x30})
        .Record(kCreateBrush, {1, 0xFF00, 0x00, 6})
        .Record(kSelectObject, {1})
        .Record(kMoveTo, {0xFFFF, 7}) // y first
        .Record(kLineTo, {400, 640})
        .Record(kPolygon, {3, 0, 0, 10, 0, 10, 10})
        .Record(kPolygon, {0})
        .Record(kPolyline, {2, 1, 2, 3, 4})
        .Record(kDeleteObject, {0})
        .Record(kCreatePen, {5, 1, 0, 0, 0}) // takes the freed index 0
        .Record(kSetBkMode, {1})
        .Record(0x0A99, {1, 2})
        .Record(0x0A32, {1, 2}) // EXTTEXTOUT, known by name only
        .Eof();
    // Header totals are in words too: a header of 9 plus a pen record of 8 gives words=17.
    // Positions in errors are in bytes: the 18-byte header and the 10-byte LINETO put the damaged
    // record at byte 28. A pen that finds no free index prints a dash and does not make the dump
    // fail, nor does a missing end record.
    return {
        {"every kind of line", everything.File(),
         "HEADER type=1 version=0x0300 words=101 objects=3 maxrecord=12\n"
         "CREATEFONTINDIRECT 0 words=12\n"
         "CREATEPENINDIRECT 1 style=0 width=2 colour=16,32,48\n"
         "CREATEBRUSHINDIRECT 2 style=1 colour=0,255,0 hatch=6\n"
         "SELECTOBJECT 1\n"
         "MOVETO 7 -1\n"
         "LINETO 640 400\n"
         "POLYGON (0,0) (10,0) (10,10)\n"
         "POLYGON\n"
         "POLYLINE (1,2) (3,4)\n"
         "DELETEOBJECT 0\n"
         "CREATEPENINDIRECT 0 style=5 width=1 colour=0,0,0\n"
         "SETBKMODE words=4\n"
         "RECORD 0x0A99 words=5\n"
         "EXTTEXTOUT words=5\n"
         "EOF\n",
         true},
        {"placeable header", WmfBytes(0).Eof().PlaceableFile(),
         "PLACEABLE 0,0,100,100 inch=96\n"
         "HEADER type=1 version=0x0300 words=12 objects=0 maxrecord=3\n"
         "EOF\n",
         true},
        {"a full table", WmfBytes(0).Record(kCreatePen, {0, 1, 0, 0, 0}).File(),
         "HEADER type=1 version=0x0300 words=17 objects=0 maxrecord=8\n"
         "CREATEPENINDIRECT - style=0 width=1 colour=0,0,0\n",
         true},
        {"not a metafile", {'G', 'I', 'F', '8', '9', 'a'}, "ERROR too short for a header\n", false},
        {"bad version", WmfBytes().Eof().File(1, 0x0200), "ERROR bad version\n", false},
        {"record cut off", WmfBytes(0).Record(kLineTo, {1, 2}).Raw(50, kLineTo, {}).File(),
         "HEADER type=1 version=0x0300 words=17 objects=0 maxrecord=8\n"
         "LINETO 2 1\n"
         "ERROR record at byte 28: size 50 words reaches past the end\n",
         false},
        {"fields missing", WmfBytes(0).Raw(4, kMoveTo, {1}).File(),
         "HEADER type=1 version=0x0300 words=13 objects=0 maxrecord=4\n"
         "ERROR record at byte 18: too short for its fields\n",
         false},
    };
}

TEST(MetafileDump, PrintsOneRecordALine) {
    ScratchDir dir;
    std::string name = dir / "dump.wmf";
    for (const DumpCase& c : DumpCases()) {
        SCOPED_TRACE(c.name);
        WriteBytes(name, c.bytes);
        // The flag starts as the opposite of what is expected, so a dump that did not write it
        // would fail the check below.
        bool ok = !c.ok;
        EXPECT_EQ(DumpMetafile(name.c_str(), &ok), c.text);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(DumpMetafile((dir / "none.wmf").c_str()), "ERROR cannot open the file\n");
}

TEST(MetafileDump, ToolPrintsTheDumpAndFailsOnBadFiles) {
    std::string tool = std::string(LUMIVEX_BINARY_DIR) + "/tools/wmfdump/wmfdump";
    if (!fs::exists(tool)) GTEST_SKIP() << "wmfdump is not built";
    ScratchDir dir;
    std::string good = dir / "good.wmf", bad = dir / "bad.wmf", out = dir / "out.txt";
    WriteBytes(good, WmfBytes(0).Record(kMoveTo, {2, 1}).Eof().File());
    WriteBytes(bad, {1, 2, 3});
    auto run = [&](const std::string& args) {
        // Callers quote the paths in args for the shell, so an empty args means no argument at
        // all.
        int status = std::system((tool + " " + args + " >'" + out + "' 2>/dev/null").c_str());
        // std::system returns a wait status, from which the exit code has to be extracted. A tool
        // ended by a signal gives -1, which matches no code expected below.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("'" + good + "'"), 0);
    std::vector<std::uint8_t> text = ReadBytes(out);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "HEADER type=1 version=0x0300 words=17 objects=0 maxrecord=5\nMOVETO 1 2\nEOF\n");
    EXPECT_EQ(run("'" + bad + "'"), 1);
    // Without a file name the tool exits with 2, apart from the 1 for a file it cannot use.
    EXPECT_EQ(run(""), 2);
}

// What a program tells when it cannot use a file: the first thing wrong with it.
TEST(MetafileDump, SaysWhatIsWrongWithAFile) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string problem;
    } cases[] = {
        {"a sound file", WmfBytes(0).Record(kMoveTo, {2, 1}).Eof().File(), ""},
        {"too short", {1, 0, 9, 0}, "too short for a header"},
        {"a bad header",
         [] {
             auto b = WmfBytes(0).Eof().File();
             // Byte 2 is the low byte of the header size, which is 9 words in a sound file.
             b[2] = 10;
             return b;
         }(),
         "bad header size"},
        {"a record past the end", WmfBytes(0).Raw(50, kMoveTo, {2, 1}).Eof().File(),
         "record at byte 18: size 50 words reaches past the end"},
        {"no end record", WmfBytes(0).Record(kMoveTo, {2, 1}).File(), "no end record"},
    };
    ScratchDir dir;
    std::string name = dir / "file.wmf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(name, c.bytes);
        EXPECT_EQ(platform::gdi::MetafileProblem(name.c_str()), c.problem);
    }
    EXPECT_EQ(platform::gdi::MetafileProblem((dir / "missing.wmf").c_str()),
              "cannot open the file");
}

} // namespace
