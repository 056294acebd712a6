// Playing: a recorded metafile reproduces the picture on any DC, and no file, however damaged,
// makes the player read or write out of bounds, leak objects, or leave the DC changed.
#include "platform/gdi/metafile_dump.h"
#include "tests/platform/gdi/metafile_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using namespace metafile_test;
using platform::gdi::LiveObjectCount;
using platform::gdi::ObjectKind;

// These tests record, load and play metafiles, then compare pixels, return values and the numbers
// of live pens and brushes. Their input is either drawing calls sent to a recording DC or bytes
// assembled with WmfBytes, whose declared sizes and indices may disagree with the content. The
// usual path is to write the bytes to a scratch file, load it with GetMetaFile, play it on a fresh
// Canvas, probe some pixels and delete the handle. Objects are counted after a test has made its
// own, so an unchanged count means that playback released what it created.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kBlack = RGB(0, 0, 0);

// Lines in several pens, filled polygons (one crossing itself) with brushes made and deleted on
// the way, as the drawing code does it.
void DrawScene(HDC dc) {
    HPEN pens[] = {CreatePen(PS_SOLID, 1, kRed), CreatePen(PS_SOLID, 1, kGreen),
                   CreatePen(PS_SOLID, 1, RGB(255, 255, 0))};
    for (int i = 0; i < 30; ++i) {
        SelectObject(dc, pens[i % 3]);
        MoveTo(dc, 2 + i * 3, 2);
        LineTo(dc, 90 - i, 60 + i);
    }
    // Each shape has four points so that one array type serves; the triangle repeats its last
    // point, which also tries a side of zero length.
    const POINT shapes[][4] = {{{10, 10}, {40, 12}, {35, 45}, {12, 30}},
                               {{50, 50}, {90, 50}, {50, 90}, {90, 90}}, // a bow-tie
                               {{20, 70}, {45, 95}, {5, 95}, {5, 95}}};  // a triangle
    COLORREF fills[] = {kBlue, RGB(0, 255, 255), RGB(255, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        SelectObject(dc, pens[i]);
        HBRUSH brush = CreateSolidBrush(fills[i]);
        HGDIOBJ old = SelectObject(dc, brush);
        Polygon(dc, shapes[i], 4);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    for (HPEN pen : pens)
        DeleteObject(pen);
}

TEST(MetafilePlayer, ReplaysTheSamePixels) {
    ScratchDir dir;
    std::string name = dir / "scene.wmf";
    Canvas direct(100, 100);
    DrawScene(direct.dc());
    const std::vector<platform::Pixel>& reference = direct.surface().pixels;
    // Two empty pictures would also be equal, so the reference must first hold more than 1000
    // pixels that differ from the black background.
    ASSERT_GT(std::count_if(reference.begin(), reference.end(), [](auto p) { return p != 0; }),
              1000);
    HDC recorder = CreateMetaFile(name.c_str());
    DrawScene(recorder);
    HMETAFILE closed = CloseMetaFile(recorder);
    ASSERT_TRUE(closed);
    HMETAFILE loaded = GetMetaFile(name.c_str());
    ASSERT_TRUE(loaded);

    for (HMETAFILE mf : {closed, loaded}) {
        Canvas played(100, 100);
        EXPECT_TRUE(PlayMetaFile(played.dc(), mf));
        EXPECT_EQ(played.surface().pixels, direct.surface().pixels);
    }
    DeleteMetaFile(closed);
    DeleteMetaFile(loaded);
}

TEST(MetafilePlayer, PlaysOntoAnotherMetafile) {
    ScratchDir dir;
    std::string first = dir / "first.wmf", second = dir / "second.wmf";
    HDC dc = CreateMetaFile(first.c_str());
    DrawScene(dc);
    HMETAFILE mf = CloseMetaFile(dc);
    HDC copy = CreateMetaFile(second.c_str());
    EXPECT_TRUE(PlayMetaFile(copy, mf));
    DeleteMetaFile(CloseMetaFile(copy));
    DeleteMetaFile(mf);

    // The copy holds the same records, then puts back the DC's pen and brush and deletes what
    // the playback made.
    std::vector<std::string> original = platform::gdi::MetafileTrace(first.c_str());
    std::vector<std::string> copied = platform::gdi::MetafileTrace(second.c_str());
    // The end record is dropped because the copy goes on after the original's records with its own
    // clean-up before it ends.
    original.pop_back(); // EOF
    // This has to stop the test when it fails: the comparison below takes original.size() elements
    // from copied and would run past its end if copied were shorter.
    ASSERT_GT(copied.size(), original.size());
    EXPECT_EQ(std::vector<std::string>(copied.begin(), copied.begin() + original.size()), original);
}

TEST(MetafilePlayer, GivesTheDcBackAsItWas) {
    ScratchDir dir;
    std::string name = dir / "state.wmf";
    HDC dc = CreateMetaFile(name.c_str());
    DrawScene(dc);
    HPEN left = CreatePen(PS_SOLID, 1, kRed); // selected at the end: the player must not care
    SelectObject(dc, left);
    HMETAFILE mf = CloseMetaFile(dc);
    DeleteObject(left);

    Canvas canvas(100, 100);
    HPEN pen = CreatePen(PS_SOLID, 1, kGreen);
    HBRUSH brush = CreateSolidBrush(kBlue);
    SelectObject(canvas.dc(), pen);
    SelectObject(canvas.dc(), brush);
    // Counted after the test's own pen and brush exist, so that a difference after the playback
    // comes from the player.
    int pens = LiveObjectCount(ObjectKind::Pen), brushes = LiveObjectCount(ObjectKind::Brush);
    EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
    EXPECT_EQ(LiveObjectCount(ObjectKind::Pen), pens);
    EXPECT_EQ(LiveObjectCount(ObjectKind::Brush), brushes);
    // SelectObject returns what it displaces, so these two lines both read which pen and brush the
    // DC holds and release them for deletion.
    EXPECT_EQ(SelectObject(canvas.dc(), GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH)), brush);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteMetaFile(mf);
    EXPECT_FALSE(PlayMetaFile(canvas.dc(), mf)); // stale handle
    EXPECT_FALSE(PlayMetaFile(nullptr, mf));
}

// ---- Files made by hand

std::vector<std::uint16_t> RedPen() {
    // The colour takes two words, low word first: 0x00FF holds red 255 in its low byte and green 0
    // in its high byte, and the last word holds blue 0. With the three words of size and function
    // in front, these five make a record of 8.
    return {0, 1, 0, 0x00FF, 0};
} // style, width, colour

// A red line from (1,1) to (6,1) and the records before and after it.
WmfBytes RedLine(std::uint16_t objects = 1) {
    // The file declares room for one object by default, which the pen takes as index 0. With
    // objects = 0 the pen finds no place, and the line is drawn in the DC's own pen.
    WmfBytes w(objects);
    w.Raw(8, kCreatePen, {}).Words(RedPen());
    // Points are stored y first, so {1, 6} is (6,1). No end record is added here; callers append
    // further records or Eof themselves.
    w.Record(kSelectObject, {0}).Record(kMoveTo, {1, 1}).Record(kLineTo, {1, 6});
    return w;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

std::vector<std::uint8_t> Garbage(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    // A linear congruential generator gives the same bytes for a given seed on each run, so a
    // failure can be repeated. The unsigned seed wraps around by definition, and the byte is taken
    // from bits 16 to 23.
    for (std::uint8_t& b : bytes)
        b = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    return bytes;
}

std::vector<std::uint8_t> Patch16(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::uint16_t value) {
    // Metafile words are little-endian, so the low byte goes first: 0x0200 is written as 00 02.
    // Both at and at + 1 must lie inside bytes.
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
    return bytes;
}

WmfBytes PolygonFile(std::uint16_t count, std::size_t pointsGiven) {
    WmfBytes w = RedLine();
    // count is what the record claims and pointsGiven what it holds, so the two can disagree:
    // 65535 claimed with 3 given must make playback fail.
    std::vector<std::uint16_t> words = {count};
    for (std::size_t i = 0; i < pointsGiven; ++i) {
        // x stays within 20 to 26 and y within 20 to 24, well away from the pixel at (3,1) that
        // the cases probe.
        words.push_back(std::uint16_t(20 + i % 7)); // all inside a small square
        words.push_back(std::uint16_t(20 + (i * 3) % 5));
    }
    // The size is true to the words present, whatever count says: 3 points give 3 + 1 + 6 = 10,
    // and 65535 points give 131,074, which does not fit in 16 bits.
    w.Raw(std::uint32_t(3 + words.size()), kPolygon, {}).Words(words);
    return w;
}

struct FileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // A header that is damaged or does not fit the file refuses the load. Damage in a record lets
    // the file load; playback then returns FALSE and keeps what was drawn before it.
    bool loads;
    bool complete;       // PlayMetaFile returns TRUE
    COLORREF lineColour; // at (3,1), on the red line's way
};

std::vector<FileCase> FileCases() {
    // The base file has a header of 18 bytes and records of 8 + 4 + 5 + 5 + 3 = 25 words, so 68
    // bytes or 34 words. The patches below hit header fields by byte offset: type at 0, header
    // size at 2, version at 4, file size at 6 (low word) and 8 (high word), largest record at 12.
    std::vector<std::uint8_t> good = RedLine().Eof().File();
    // The line colour tells which pen was in use: red means the file's pen was selected, green
    // that the file drew with the pen the DC already had, and black that no line reached the
    // probe.
    return {
        {"a valid file", good, true, true, kRed},
        {"empty", {}, false, false, kBlack},
        {"shorter than a header", Cut(good, 17), false, false, kBlack},
        {"cut inside the records", Cut(good, good.size() - 4), false, false, kBlack},
        {"type 3", Patch16(good, 0, 3), false, false, kBlack},
        {"header size 10", Patch16(good, 2, 10), false, false, kBlack},
        {"version 0x0200", Patch16(good, 4, 0x0200), false, false, kBlack},
        {"size below the header", Patch16(Patch16(good, 6, 8), 8, 0), false, false, kBlack},
        {"size of 4 GB", Patch16(good, 8, 0xFFFF), false, false, kBlack},
        {"largest record beyond the file", Patch16(good, 12, 0x7000), false, false, kBlack},
        {"garbage", Garbage(4096, 1), false, false, kBlack},
        // Its box is the canvas, so the picture keeps its pixels (on white).
        {"a placeable header", RedLine().Eof().PlaceableFile(40, 40), true, true, kRed},
        {"a placeable header counted in the size", RedLine().Eof().PlaceableFile(40, 40, true),
         true, true, kRed},
        {"a placeable header alone", Cut(RedLine().PlaceableFile(), 30), false, false, kBlack},
        {"type 2 and version 0x0100", RedLine().Eof().File(2, 0x0100), true, true, kRed},
        {"no EOF record", RedLine().File(), true, true, kRed},
        {"bytes after the metafile",
         [&] {
             auto b = good;
             b.insert(b.end(), {1, 2, 3, 4, 5});
             return b;
         }(),
         true, true, kRed},
        {"records after EOF are not played",
         WmfBytes(1)
             .Raw(8, kCreatePen, {})
             .Words(RedPen())
             .Record(kSelectObject, {0})
             .Record(kMoveTo, {1, 1})
             .Eof()
             .Record(kLineTo, {1, 6})
             .File(),
         true, true, kBlack},
        {"garbage records",
         [] {
             WmfBytes w(3);
             for (std::uint8_t b : Garbage(4000, 7))
                 w.Words({b});
             return w.File();
         }(),
         true, false, kBlack},
        {"zero-size record", RedLine().Raw(0, kLineTo, {9, 9}).Eof().File(), true, false, kRed},
        {"record of two words", RedLine().Raw(2, kLineTo, {}).Eof().File(), true, false, kRed},
        {"record larger than the file", RedLine().Raw(100, kLineTo, {9, 9}).Eof().File(), true,
         false, kRed},
        {"record of 4G words", RedLine().Raw(0xFFFFFFFF, kLineTo, {9, 9}).Eof().File(), true, false,
         kRed},
        {"record too short for its point",
         WmfBytes(1)
             .Raw(8, kCreatePen, {})
             .Words(RedPen())
             .Record(kSelectObject, {0})
             .Record(kMoveTo, {1, 1})
             .Raw(4, kLineTo, {1})
             .Eof()
             .File(),
         true, false, kBlack},
        {"pen record too short",
         WmfBytes(1).Raw(7, kCreatePen, {}).Words({0, 1, 0, 0xFF}).Eof().File(), true, false,
         kBlack},
        {"selection outside the table",
         WmfBytes(1)
             .Raw(8, kCreatePen, {})
             .Words(RedPen())
             .Record(kSelectObject, {0})
             .Record(kSelectObject, {1})
             .Record(kSelectObject, {0xFFFF})
             .Record(kDeleteObject, {7})
             .Record(kMoveTo, {1, 1})
             .Record(kLineTo, {1, 6})
             .Eof()
             .File(),
         true, true, kRed},
        {"selection of a freed index",
         WmfBytes(1)
             .Raw(8, kCreatePen, {})
             .Words(RedPen())
             .Record(kDeleteObject, {0})
             .Record(kSelectObject, {0})
             .Record(kMoveTo, {1, 1})
             .Record(kLineTo, {1, 6})
             .Eof()
             .File(),
         true, true, kGreen},
        {"no room in the table", RedLine(0).Eof().File(), true, true, kGreen},
        {"a table of 65535, overflowed",
         [] {
             // 70,000 pens go into 65,535 places, so the last 4,465 find none and are passed over
             // without stopping playback. Index 65534 is the last place in the table and holds a
             // red pen.
             WmfBytes w(65535);
             for (int i = 0; i < 70000; ++i)
                 w.Raw(8, kCreatePen, {}).Words(RedPen());
             return w.Record(kSelectObject, {65534})
                 .Record(kMoveTo, {1, 1})
                 .Record(kLineTo, {1, 6})
                 .Eof()
                 .File();
         }(),
         true, true, kRed},
        {"the selected pen deleted",
         RedLine().Record(kDeleteObject, {0}).Record(kLineTo, {2, 6}).Eof().File(), true, true,
         kRed},
        {"a font takes index 0",
         [] {
             WmfBytes w(2);
             // The font must take a place although it draws nothing: otherwise the pen would get
             // index 0, selecting index 1 would find nothing, and the line would come out green.
             w.Raw(3 + 9, kCreateFont, {}).Words(std::vector<std::uint16_t>(9, 0));
             w.Raw(8, kCreatePen, {}).Words(RedPen());
             w.Record(kSelectObject, {1}).Record(kMoveTo, {1, 1}).Record(kLineTo, {1, 6});
             return w.Eof().File();
         }(),
         true, true, kRed},
        {"unknown and harmless records",
         [] {
             WmfBytes w = RedLine();
             // Records the player does not know are stepped over by their size; the one without
             // data is 3 words long, the smallest a record can be.
             w.Record(kSetBkMode, {1}).Record(0x0A32, {1, 2, 3, 4, 5}).Record(0x7777, {});
             return w.Record(kLineTo, {1, 9}).Eof().File();
         }(),
         true, true, kRed},
        {"polyline",
         WmfBytes(1)
             .Raw(8, kCreatePen, {})
             .Words(RedPen())
             .Record(kSelectObject, {0})
             .Record(kPolyline, {3, 1, 1, 6, 1, 6, 3})
             .Eof()
             .File(),
         true, true, kRed},
        {"polyline of no points", RedLine().Record(kPolyline, {0}).Eof().File(), true, true, kRed},
        {"polygon of no points", PolygonFile(0, 0).Eof().File(), true, true, kRed},
        {"polygon of 65535 points", PolygonFile(65535, 65535).Eof().File(), true, true, kRed},
        {"polygon claiming 65535 points, holding 3", PolygonFile(65535, 3).Eof().File(), true,
         false, kRed},
        {"polygon without its count", RedLine().Raw(3, kPolygon, {}).Eof().File(), true, false,
         kRed},
    };
}

TEST(MetafilePlayer, RefusesOrPlaysSafely) {
    ScratchDir dir;
    std::string name = dir / "case.wmf";
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.name);
        WriteBytes(name, c.bytes);
        HMETAFILE mf = GetMetaFile(name.c_str());
        EXPECT_EQ(bool(mf), c.loads);
        Canvas canvas(40, 40);
        HPEN green = CreatePen(PS_SOLID, 1, kGreen);
        SelectObject(canvas.dc(), green);
        int pens = LiveObjectCount(ObjectKind::Pen), brushes = LiveObjectCount(ObjectKind::Brush);
        // A file that did not load gives a null mf; playing that must return FALSE and leave the
        // canvas black, so refused files need no separate path.
        EXPECT_EQ(PlayMetaFile(canvas.dc(), mf), c.complete ? TRUE : FALSE);
        EXPECT_EQ(canvas.At(3, 1), c.lineColour);
        EXPECT_EQ(LiveObjectCount(ObjectKind::Pen), pens);
        EXPECT_EQ(LiveObjectCount(ObjectKind::Brush), brushes);
        // This checks that the player put the green pen back, and takes it out of the DC so that
        // it can be deleted below.
        EXPECT_EQ(SelectObject(canvas.dc(), GetStockObject(BLACK_PEN)), green);
        DeleteMetaFile(mf);
        DeleteObject(green);
    }
    EXPECT_FALSE(GetMetaFile((dir / "missing.wmf").c_str()));
    EXPECT_FALSE(GetMetaFile(dir.path().c_str())); // a directory
    EXPECT_FALSE(GetMetaFile(nullptr));
}

// A polyline neither uses nor moves the current position: the line after it starts where the
// move before it went, and a file of a polyline alone leaves the DC's position where it was.
TEST(MetafilePlayer, APolylineLeavesTheCurrentPositionWhereItWas) {
    struct Case {
        const char* name;
        bool moveAndLine;    // a move to (1,1) before the polyline, a line to (9,1) after it
        POINT before, after; // the DC's position before and after the playback
    };
    const Case cases[] = {
        {"between a move and a line", true, {0, 0}, {9, 1}},
        {"alone", false, {7, 8}, {7, 8}},
    };
    ScratchDir dir;
    std::string name = dir / "polyline.wmf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmfBytes w(1);
        w.Raw(8, kCreatePen, {}).Words(RedPen()).Record(kSelectObject, {0});
        if (c.moveAndLine) w.Record(kMoveTo, {1, 1});
        w.Record(kPolyline, {2, 10, 30, 30, 30}); // (10,30) to (30,30)
        if (c.moveAndLine) w.Record(kLineTo, {1, 9});
        WriteBytes(name, w.Eof().File());
        HMETAFILE mf = GetMetaFile(name.c_str());
        ASSERT_TRUE(mf);
        Canvas canvas(40, 40);
        MoveTo(canvas.dc(), c.before.x, c.before.y);
        EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
        EXPECT_EQ(canvas.At(20, 30), kRed) << "the polyline";
        // A polyline that moved the position would make the next line start at (30,30) and miss
        // (5,1).
        EXPECT_EQ(canvas.At(5, 1), c.moveAndLine ? kRed : kBlack) << "the line from (1,1)";
        // MoveTo returns the position it replaces, x in the low word and y in the high word; the
        // casts below read each as a signed 16-bit value.
        DWORD position = MoveTo(canvas.dc(), 0, 0);
        EXPECT_EQ(std::int16_t(LOWORD(position)), c.after.x);
        EXPECT_EQ(std::int16_t(HIWORD(position)), c.after.y);
        DeleteMetaFile(mf);
    }
}

TEST(MetafilePlayer, PlaysTheHandleItLoadedEvenWhenTheFileChanges) {
    ScratchDir dir;
    std::string name = dir / "moving.wmf";
    WriteBytes(name, RedLine().Eof().File());
    HMETAFILE mf = GetMetaFile(name.c_str());
    ASSERT_TRUE(mf);
    // With the file gone, a player that opened it again by name would fail here.
    fs::remove(name);
    Canvas canvas(10, 10);
    EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
    EXPECT_EQ(canvas.At(3, 1), kRed);
    WriteBytes(name, Cut(RedLine().Eof().File(), 20)); // a damaged file under the same name
    // The second playback of the same handle must again start at the first record, wherever the
    // first playback stopped reading.
    EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
    DeleteMetaFile(mf);
}

// The peak resident memory of this process in kB, counted from the last ResetPeakMemory.
long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    // The wanted line holds the name, blanks, a number and the unit. The six characters of the
    // name are cut off, and stol passes over the blanks and stops at the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
bool ResetPeakMemory() {
    // On Linux, writing 5 to this file sets the peak resident size back to the present one.
    return bool(std::ofstream("/proc/self/clear_refs") << "5");
}

// The records are streamed: playing a file of tens of megabytes takes no memory of that size.
TEST(MetafilePlayer, LargeFileIsStreamed) {
    if (!ResetPeakMemory()) GTEST_SKIP() << "cannot measure the peak memory here";
    ScratchDir dir;
    std::string name = dir / "large.wmf";
    constexpr int kLines = 4'000'000; // 10 bytes each: 40 MB
    HDC dc = CreateMetaFile(name.c_str());
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(dc, pen);
    // The end points sweep the 64 x 64 canvas row by row. The line that ends at (10,10) leaves
    // that pixel out, but the next one starts there and paints it.
    for (int i = 0; i < kLines; ++i)
        LineTo(dc, i % 64, (i / 64) % 64);
    DeleteMetaFile(CloseMetaFile(dc));
    DeleteObject(pen);
    // Each line takes a record of 5 words, so the file must exceed 40,000,000 bytes; a smaller one
    // would make the memory check below prove little.
    ASSERT_GT(fs::file_size(name), std::uintmax_t(kLines) * 10);

    HMETAFILE mf = GetMetaFile(name.c_str());
    Canvas canvas(64, 64);
    // Reset again here so that the peak reached while recording does not hide what playback adds.
    ResetPeakMemory();
    long before = PeakMemoryKb();
    EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
    // The bound is 8 MB, about a fifth of the file, so holding all the records in memory would
    // break it.
    EXPECT_LT(PeakMemoryKb() - before, 8 * 1024);
    EXPECT_EQ(canvas.At(10, 10), kRed);
    DeleteMetaFile(mf);
}

// ---- Files that other programs write: a frame, shapes, text

constexpr std::uint16_t kSetMapMode = 0x0103, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
                        kSetViewportExt = 0x020E, kSaveDC = 0x001E, kRestoreDC = 0x0127,
                        kRectangle = 0x041B, kEllipse = 0x0418, kPolyPolygon = 0x0538,
                        kTextOut = 0x0521, kSetTextColour = 0x0209, kArc = 0x0817, kPie = 0x081A,
                        kRoundRect = 0x061C;
constexpr std::uint16_t kAnisotropic = 8;

// A solid brush of a colour made and selected (index 0) and a pen of that style (index 1).
WmfBytes Styled(COLORREF fill, std::uint16_t penStyle, std::uint16_t penWidth, COLORREF line) {
    WmfBytes w(2);
    // COLORREF keeps red in its low byte, so green is shifted up by 8 to share a word with it and
    // blue goes alone in the next: kBlue becomes 0 and 255. The leading 0 is the solid style.
    w.Raw(7, kCreateBrush, {})
        .Words({0, std::uint16_t(GetRValue(fill) | GetGValue(fill) << 8), GetBValue(fill), 0});
    w.Raw(8, kCreatePen, {})
        .Words({penStyle, penWidth, 0, std::uint16_t(GetRValue(line) | GetGValue(line) << 8),
                GetBValue(line)});
    return w.Record(kSelectObject, {0}).Record(kSelectObject, {1});
}

std::uint16_t U(int v) {
    return std::uint16_t(v);
}

struct Probe {
    int x, y;
    COLORREF colour;
};

struct PictureCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<Probe> probes; // on a black 100 x 100 canvas
};

std::vector<PictureCase> PictureCases() {
    const COLORREF none = RGB(1, 2, 3); // a pen that the probes never look for
    // The window runs from (-width, -height) to (width, height). For 1000 by 500 it is 2000 units
    // wide and 1000 high, so on a 100 x 100 canvas the scale is 0.05 and the picture lies between
    // y = 25 and y = 75.
    auto windowed = [&](int width, int height) {
        WmfBytes w = Styled(kBlue, PS_NULL, 1, none);
        w.Record(kSetMapMode, {kAnisotropic})
            .Record(kSetWindowOrg, {U(-height), U(-width)}) // y, x: the window's centre at 0
            .Record(kSetWindowExt, {U(2 * height), U(2 * width)});
        return w;
    };
    // A fixed scale at 96 dots an inch, y upwards from the origin at the top left: a blue square
    // of half an inch (48 pixels) below and right of it.
    auto metric = [&](std::uint16_t mode, int halfInch, const char* name) {
        // halfInch is in the units of the mode: 127 tenths of a millimetre are 12.7 mm, half an
        // inch, hence 48 pixels. The probes at 45 and 51 sit on either side of that edge. The
        // rectangle's bottom is negative because y grows upwards.
        return PictureCase{name,
                           Styled(kBlue, PS_NULL, 1, none)
                               .Record(kSetMapMode, {mode})
                               .Record(kRectangle, {U(-halfInch), U(halfInch), 0, 0})
                               .Eof()
                               .File(),
                           {{2, 2, kBlue}, {45, 45, kBlue}, {51, 20, kBlack}, {20, 51, kBlack}}};
    };
    // Sizes given to Raw count the arrays too: the polypolygon with a hole has 3 words of size and
    // function, 1 + 2 of counts and 8 points of 2 words, 22 in all. In the upside-down window,
    // origin y = 100 and extent -100 send y = 0 to the bottom edge and y = 50 to the middle, so
    // the rectangle fills the lower half.
    return {
        {"a window is fitted whole, its aspect kept and centred",
         windowed(1000, 500)
             .Record(kRectangle, {500, 1000, U(-500), U(-1000)}) // bottom, right, top, left
             .Eof()
             .File(),
         {{50, 50, kBlue}, {2, 27, kBlue}, {97, 72, kBlue}, {50, 20, kBlack}, {50, 80, kBlack}}},
        {"a window of one unit",
         windowed(1, 1).Record(kRectangle, {0, 0, U(-1), U(-1)}).Eof().File(),
         {{25, 25, kBlue}, {75, 75, kBlack}}},
        {"a window of 32767 units",
         WmfBytes(Styled(kBlue, PS_NULL, 1, none))
             .Record(kSetMapMode, {kAnisotropic})
             .Record(kSetWindowExt, {32767, 32767})
             .Record(kRectangle, {32767, 16384, 0, 0})
             .Eof()
             .File(),
         {{25, 50, kBlue}, {75, 50, kBlack}}},
        {"a zero viewport draws nothing visible and ends",
         windowed(100, 100)
             .Record(kSetViewportExt, {0, 0})
             .Record(kRectangle, {100, 100, U(-100), U(-100)})
             .Eof()
             .File(),
         {{10, 10, kBlack}, {90, 90, kBlack}}},
        {"a window given upside down turns the picture",
         WmfBytes(Styled(kBlue, PS_NULL, 1, none))
             .Record(kSetMapMode, {kAnisotropic})
             .Record(kSetWindowOrg, {100, 0})
             .Record(kSetWindowExt, {U(-100), 100})
             .Record(kRectangle, {0, 100, 50, 0}) // the lower half, y growing upwards
             .Eof()
             .File(),
         {{50, 75, kBlue}, {50, 25, kBlack}}},
        {"a placeable box is white where nothing is drawn",
         WmfBytes(1).Record(kSetBkMode, {1}).Eof().PlaceableFile(200, 100),
         {{50, 50, RGB(255, 255, 255)}, {50, 10, kBlack}, {50, 90, kBlack}}},
        {"a saved window comes back",
         windowed(50, 50)
             .Record(kSaveDC, {})
             .Record(kSetWindowExt, {1000, 1000})
             .Record(kRestoreDC, {U(-1)})
             .Record(kRectangle, {0, 0, U(-50), U(-50)})
             .Eof()
             .File(),
         {{25, 25, kBlue}, {75, 75, kBlack}}},
        {"an ellipse and its box",
         Styled(kBlue, PS_NULL, 1, none).Record(kEllipse, {90, 90, 10, 10}).Eof().File(),
         {{50, 50, kBlue}, {50, 12, kBlue}, {14, 14, kBlack}}},
        {"a pie: the upper right quarter",
         Styled(kBlue, PS_NULL, 1, none)
             .Record(kPie, {10, 50, 50, 90, 90, 90, 10, 10}) // end (50,10), start (90,50)
             .Eof()
             .File(),
         {{70, 30, kBlue}, {30, 30, kBlack}, {30, 70, kBlack}, {70, 70, kBlack}}},
        {"an arc is a line only",
         Styled(kBlue, PS_SOLID, 1, kRed)
             .Record(kArc, {10, 50, 50, 90, 90, 90, 10, 10})
             .Eof()
             .File(),
         {{51, 10, kRed}, {90, 50, kRed}, {70, 30, kBlack}, {10, 50, kBlack}}},
        {"a polypolygon has holes",
         Styled(kBlue, PS_NULL, 1, none)
             .Raw(3 + 3 + 16, kPolyPolygon, {})
             .Words({2, 4, 4, 10, 10, 90, 10, 90, 90, 10, 90, 40, 40, 60, 40, 60, 60, 40, 60})
             .Eof()
             .File(),
         {{20, 20, kBlue}, {50, 50, kBlack}, {80, 80, kBlue}}},
        {"a polypolygon of three apart",
         Styled(kBlue, PS_NULL, 1, none)
             .Raw(3 + 4 + 24, kPolyPolygon, {})
             .Words({3,  4,  4,  4,  10, 10, 30, 10, 30, 30, 10, 30, 40, 10,
                     60, 10, 60, 30, 40, 30, 10, 60, 30, 60, 30, 80, 10, 80})
             .Eof()
             .File(),
         {{20, 20, kBlue}, {50, 20, kBlue}, {20, 70, kBlue}, {20, 40, kBlack}, {32, 20, kBlack}}},
        {"a wide pen",
         Styled(kBlue, PS_SOLID, 7, kRed)
             .Record(kMoveTo, {50, 10})
             .Record(kLineTo, {50, 90})
             .Eof()
             .File(),
         {{50, 50, kRed}, {50, 47, kRed}, {50, 53, kRed}, {50, 45, kBlack}}},
        {"a rounded rectangle leaves its corners out",
         Styled(kBlue, PS_NULL, 1, none)
             .Record(kRoundRect, {40, 40, 90, 90, 10, 10}) // height, width, bottom, right, ...
             .Eof()
             .File(),
         {{50, 50, kBlue}, {50, 11, kBlue}, {11, 50, kBlue}, {12, 12, kBlack}, {88, 88, kBlack}}},
        metric(2, 127, "half an inch in tenths of a millimetre"),
        metric(3, 1270, "half an inch in hundredths of a millimetre"),
        metric(4, 50, "half an inch in hundredths of an inch"),
        metric(5, 500, "half an inch in thousandths of an inch"),
        metric(6, 720, "half an inch in twips"),
        {"text: a box a character in the text colour",
         WmfBytes(1)
             .Raw(3 + 9, kCreateFont, {})
             .Words({U(-20), 0, 0, 0, 400, 0, 0, 0, 0})
             .Record(kSelectObject, {0})
             .Record(kSetTextColour, {0x00FF, 0})
             .Record(kTextOut, {2, 'A' | 'B' << 8, 20, 10}) // length, text, y, x
             .Eof()
             .File(),
         {{12, 22, kRed}, {12, 30, kRed}, {28, 22, kBlack}, {16, 10, kBlack}}},
    };
}

TEST(MetafilePlayer, ShowsOtherProgramsPicturesInTheirFrame) {
    ScratchDir dir;
    std::string name = dir / "picture.wmf";
    for (const PictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.name);
        WriteBytes(name, c.bytes);
        HMETAFILE mf = GetMetaFile(name.c_str());
        ASSERT_TRUE(mf);
        Canvas canvas(100, 100);
        int pens = LiveObjectCount(ObjectKind::Pen), brushes = LiveObjectCount(ObjectKind::Brush);
        EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
        EXPECT_EQ(LiveObjectCount(ObjectKind::Pen), pens);
        EXPECT_EQ(LiveObjectCount(ObjectKind::Brush), brushes);
        DeleteMetaFile(mf);
    }
}

TEST(MetafilePlayer, DashedPensLeaveGaps) {
    ScratchDir dir;
    std::string name = dir / "dashed.wmf";
    for (int style : {1, 2, 3, 4}) {
        SCOPED_TRACE(style);
        WriteBytes(name, Styled(kBlue, U(style), 1, kRed)
                             .Record(kMoveTo, {50, 0})
                             .Record(kLineTo, {50, 100})
                             .Eof()
                             .File());
        HMETAFILE mf = GetMetaFile(name.c_str());
        Canvas canvas(100, 100);
        EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
        int red = 0;
        for (int x = 0; x < 100; ++x)
            red += canvas.At(x, 50) == kRed;
        EXPECT_GT(red, 20);
        EXPECT_LT(red, 90);
        DeleteMetaFile(mf);
    }
}

// Files made to take time or memory end soon, and give everything back.
TEST(MetafilePlayer, HostileFramesAndStatesEndCleanly) {
    struct Case {
        const char* name;
        WmfBytes file;
    };
    std::vector<Case> cases;
    {
        WmfBytes w = Styled(kBlue, PS_SOLID, 1, kRed);
        // No restore follows, yet playback must reach the rectangle behind the saves, return TRUE
        // and leave no extra pens or brushes.
        for (int i = 0; i < 100'000; ++i)
            w.Record(kSaveDC, {});
        cases.push_back(
            {"100,000 saves without a restore", w.Record(kRectangle, {90, 90, 10, 10})});
    }
    {
        WmfBytes w = Styled(kBlue, PS_SOLID, 1, kRed);
        w.Raw(3 + 9, kCreateFont, {}).Words({U(-30000), 0, 0, 0, 0, 0, 0, 0, 0});
        w.Record(kSelectObject, {2});
        // 65535 characters fill 32,767 and a half words, rounded up to 32,768, after the one word
        // that holds the length.
        std::vector<std::uint16_t> text(1 + 65536 / 2, 0x4141);
        text[0] = 65535;
        text.push_back(50);
        text.push_back(U(-30000));
        w.Raw(std::uint32_t(3 + text.size()), kTextOut, {}).Words(text);
        cases.push_back({"a text of 65535 characters, each 30000 units high", w});
    }
    {
        WmfBytes w = Styled(kBlue, PS_SOLID, 32767, kRed);
        // With a window of one unit fitted to the canvas, a unit is 100 pixels, so the pen is over
        // three million pixels wide and coordinates leave the 16-bit range once scaled.
        w.Record(kSetMapMode, {kAnisotropic}).Record(kSetWindowExt, {1, 1});
        w.Record(kEllipse, {32767, 32767, U(-32768), U(-32768)});
        w.Record(kMoveTo, {U(-32768), U(-32768)}).Record(kLineTo, {32767, 32767});
        cases.push_back({"a window of one unit, a giant wide pen and ellipse", w});
    }
    ScratchDir dir;
    std::string name = dir / "hostile.wmf";
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(name, c.file.Eof().File());
        HMETAFILE mf = GetMetaFile(name.c_str());
        ASSERT_TRUE(mf);
        Canvas canvas(100, 100);
        int pens = LiveObjectCount(ObjectKind::Pen), brushes = LiveObjectCount(ObjectKind::Brush);
        EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf)); // ends: a hang is the test's time-out
        EXPECT_EQ(LiveObjectCount(ObjectKind::Pen), pens);
        EXPECT_EQ(LiveObjectCount(ObjectKind::Brush), brushes);
        DeleteMetaFile(mf);
    }
}

// The program can draw text itself: the painter gets the characters and where their baseline
// starts, in pixels; when it declines, the boxes are drawn.
struct PaintedText {
    std::string text;
    double x = 0, y = 0, height = 0, angle = 0;
};
// The painter is a plain function without a context argument, so it reports through this variable
// at namespace scope.
PaintedText painted;
bool painterDraws = true;

bool RecordText(HDC dc, const char* text, std::size_t length, double x, double y, double height,
                double angle) {
    // The call is noted before the painter declines, so the arguments can be checked in both
    // passes. The string is built from the length and needs no terminating zero.
    painted = {std::string(text, length), x, y, height, angle};
    if (!painterDraws) return false;
    // The line is drawn in the pen the player has selected, so a red result shows that the text
    // colour was set up before the painter was called. It runs 30 pixels from the baseline's
    // start, here from (26,60) to (56,60).
    MoveTo(dc, int(x), int(y));
    LineTo(dc, int(x) + 30, int(y));
    return true;
}

TEST(MetafilePlayer, TheProgramsTextPainterDrawsTheText) {
    ScratchDir dir;
    std::string name = dir / "text.wmf";
    // Three characters take two words, so C sits in the low byte of the second, and its high byte
    // is padding outside the length of 3. The escapement of 900 is in tenths of a degree, so 90
    // degrees, which the painter gets as pi / 2.
    WriteBytes(name, WmfBytes(1)
                         .Raw(3 + 9, kCreateFont, {})
                         .Words({U(-20), 0, 900, 0, 400, 0, 0, 0, 0}) // upwards
                         .Record(kSelectObject, {0})
                         .Record(kSetTextColour, {0x00FF, 0})
                         .Record(kTextOut, {3, 'A' | 'B' << 8, 'C', 60, 10}) // length, text, y, x
                         .Eof()
                         .File());
    HMETAFILE mf = GetMetaFile(name.c_str());
    ASSERT_TRUE(mf);
    SetMetafileTextPainter(RecordText);
    for (bool draws : {true, false}) {
        SCOPED_TRACE(draws);
        painterDraws = draws;
        Canvas canvas(100, 100);
        EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
        EXPECT_EQ(painted.text, "ABC");
        // The top at (10, 60): the baseline of a 16-pixel capital, rotated upwards, starts 16
        // pixels to the right.
        EXPECT_NEAR(painted.x, 26, 1e-9);
        EXPECT_NEAR(painted.y, 60, 1e-9);
        EXPECT_NEAR(painted.height, 16, 1e-9);
        EXPECT_NEAR(painted.angle, std::numbers::pi / 2, 1e-9);
        // The text rises from (10,60) and its boxes stay left of the baseline at x = 26, so x = 40
        // is reached by the painter's line alone and stays black when the boxes are drawn.
        EXPECT_EQ(canvas.At(40, 60), draws ? kRed : kBlack);
    }
    // The painter would otherwise stay in place for later playbacks and receive their text.
    SetMetafileTextPainter(nullptr);
    DeleteMetaFile(mf);
}

} // namespace
