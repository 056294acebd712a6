// Recording: the records a metafile DC writes, its object table, the header, and how the file
// comes into place (or does not).
#include "platform/gdi/metafile_dump.h"
#include "tests/platform/gdi/metafile_test_support.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace metafile_test;
using platform::gdi::MetafileTrace;
using ::testing::ElementsAre;

long CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// What a solid-filled polygon does on a DC: brush in, polygon, brush back out, brush deleted.
void FilledPolygon(HDC dc, COLORREF colour, const std::vector<POINT>& points) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    Polygon(dc, points.data(), int(points.size()));
    SelectObject(dc, old);
    DeleteObject(brush);
}

TEST(MetafileRecorder, WritesTheCallsAsRecords) {
    ScratchDir dir;
    std::string name = dir / "small.wmf";
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN unused = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HDC dc = CreateMetaFile(name.c_str());
    ASSERT_TRUE(dc);
    SelectObject(dc, white);
    MoveTo(dc, 0, 0);
    LineTo(dc, 640, 400);
    LineTo(dc, -5, 70000); // coordinates are 16-bit
    FilledPolygon(dc, RGB(255, 0, 0), {{0, 0}, {10, 0}, {10, 10}});
    FilledPolygon(dc, RGB(0, 255, 0), {{1, 1}, {2, 2}});
    // Two rings in one record: their counts, then all their points.
    const POINT rings[] = {{0, 0}, {10, 0}, {10, 10}, {2, 1}, {8, 1}, {8, 7}, {5, 3}};
    const int counts[] = {3, 4};
    PolyPolygon(dc, rings, counts, 2);
    SelectObject(dc, white);
    DeleteObject(unused); // never in the metafile: nothing to record
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_TRUE(mf);
    DeleteMetaFile(mf);

    EXPECT_THAT(MetafileTrace(name.c_str()),
                ElementsAre("CREATEPENINDIRECT 0 style=0 width=1 colour=255,255,255",
                            "SELECTOBJECT 0", "MOVETO 0 0", "LINETO 640 400", "LINETO -5 4464",
                            "CREATEBRUSHINDIRECT 1 style=0 colour=255,0,0 hatch=0",
                            "SELECTOBJECT 1", "POLYGON (0,0) (10,0) (10,10)",
                            // the brush the DC started with, selected back
                            "CREATEBRUSHINDIRECT 2 style=0 colour=255,255,255 hatch=0",
                            "SELECTOBJECT 2", "DELETEOBJECT 1",
                            // the freed index goes to the next new object
                            "CREATEBRUSHINDIRECT 1 style=0 colour=0,255,0 hatch=0",
                            "SELECTOBJECT 1", "POLYGON (1,1) (2,2)", "SELECTOBJECT 2",
                            "DELETEOBJECT 1",
                            "POLYPOLYGON (0,0) (10,0) (10,10) / (2,1) (8,1) (8,7) (5,3)",
                            "SELECTOBJECT 0", "EOF"));
    DeleteObject(white);
}

TEST(MetafileRecorder, HeaderDescribesTheFile) {
    ScratchDir dir;
    std::string name = dir / "header.wmf";
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 8, 7));
    HDC dc = CreateMetaFile(name.c_str());
    SelectObject(dc, pen);                             // 8 + 4 words
    LineTo(dc, 3, 4);                                  // 5 words
    POINT square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}}; // 3 + 1 + 8 = 12 words, the largest
    Polygon(dc, square, 4);
    DeleteMetaFile(CloseMetaFile(dc)); // EOF: 3 words
    DeleteObject(pen);

    std::vector<std::uint8_t> b = ReadBytes(name);
    ASSERT_EQ(b.size(), 2u * (9 + 8 + 4 + 5 + 12 + 3));
    auto word = [&](std::size_t at) { return b[at] | b[at + 1] << 8; };
    EXPECT_EQ(word(0), 1);      // type
    EXPECT_EQ(word(2), 9);      // header size in words
    EXPECT_EQ(word(4), 0x0300); // version
    EXPECT_EQ(word(6) | word(8) << 16, int(b.size() / 2));
    EXPECT_EQ(word(10), 1); // objects
    EXPECT_EQ(word(12) | word(14) << 16, 12);
    EXPECT_EQ(word(16), 0);
    // The last record is EOF: size 3, function 0.
    EXPECT_EQ(std::vector<std::uint8_t>(b.end() - 6, b.end()),
              (std::vector<std::uint8_t>{3, 0, 0, 0, 0, 0}));
}

TEST(MetafileRecorder, ObjectTable) {
    ScratchDir dir;
    std::string name = dir / "objects.wmf";
    HPEN pens[3] = {CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CreatePen(PS_SOLID, 1, RGB(0, 255, 0)),
                    CreatePen(PS_SOLID, 1, RGB(0, 0, 255))};
    HDC dc = CreateMetaFile(name.c_str());
    for (int i = 0; i < 1000; ++i)
        SelectObject(dc, pens[0]);
    SelectObject(dc, pens[1]);
    SelectObject(dc, pens[2]);
    SelectObject(dc, pens[0]);
    DeleteObject(pens[1]); // frees index 1
    HPEN late = CreatePen(PS_SOLID, 1, RGB(7, 7, 7));
    SelectObject(dc, late); // takes index 1 again
    SelectObject(dc, pens[0]);
    DeleteMetaFile(CloseMetaFile(dc));

    std::vector<std::string> trace = MetafileTrace(name.c_str());
    EXPECT_EQ(CountLines(trace, "CREATEPENINDIRECT 0 "), 1);
    EXPECT_EQ(CountLines(trace, "SELECTOBJECT 0"), 1002); // every selection is recorded
    EXPECT_EQ(CountLines(trace, "CREATEPENINDIRECT"), 4);
    EXPECT_THAT(std::vector<std::string>(trace.end() - 6, trace.end()),
                ElementsAre("SELECTOBJECT 0", "DELETEOBJECT 1",
                            "CREATEPENINDIRECT 1 style=0 width=1 colour=7,7,7", "SELECTOBJECT 1",
                            "SELECTOBJECT 0", "EOF"));
    // Three objects at most were in the table at once.
    EXPECT_THAT(platform::gdi::DumpMetafile(name.c_str()), ::testing::HasSubstr(" objects=3 "));
    DeleteObject(pens[0]);
    DeleteObject(pens[2]);
    DeleteObject(late);
}

// ---- The file on disk

TEST(MetafileFile, AppearsOnlyWhenClosed) {
    ScratchDir dir;
    std::string name = dir / "out.wmf";
    HDC dc = CreateMetaFile(name.c_str());
    ASSERT_TRUE(dc);
    for (int i = 0; i < 200000; ++i)
        LineTo(dc, i, i); // more than one buffer's worth
    EXPECT_FALSE(fs::exists(name));
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_TRUE(mf);
    EXPECT_THAT(dir.Names(), ElementsAre("out.wmf")); // the temporary file is gone
    EXPECT_EQ(fs::file_size(name), 2u * (9 + 200000 * 5 + 3));
    EXPECT_TRUE(DeleteMetaFile(mf));
    EXPECT_TRUE(fs::exists(name));   // the handle goes, the file stays
    EXPECT_FALSE(CloseMetaFile(dc)); // the DC went with the first close
}

TEST(MetafileFile, ReplacesAnEarlierFileOnlyAtClose) {
    ScratchDir dir;
    std::string name = dir / "out.wmf";
    WriteBytes(name, {'o', 'l', 'd'});
    HDC dc = CreateMetaFile(name.c_str());
    LineTo(dc, 1, 1);
    EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    DeleteMetaFile(CloseMetaFile(dc));
    EXPECT_THAT(MetafileTrace(name.c_str()), ElementsAre("LINETO 1 1", "EOF"));
    EXPECT_THAT(dir.Names(), ElementsAre("out.wmf"));
}

TEST(MetafileFile, TakesTheUsualPermissions) {
    ScratchDir dir;
    std::string name = dir / "mode.wmf";
    mode_t saved = ::umask(027);
    DeleteMetaFile(CloseMetaFile(CreateMetaFile(name.c_str())));
    ::umask(saved);
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Every way a recording can end without CloseMetaFile succeeding leaves the earlier file as it
// was and no temporary file behind.
TEST(MetafileFile, AbandonedRecordingsLeaveNoTrace) {
    struct Case {
        const char* name;
        void (*end)(HDC dc);
    };
    const Case cases[] = {
        {"DeleteDC", [](HDC dc) { EXPECT_TRUE(DeleteDC(dc)); }},
        {"AbandonRecordings", [](HDC) { platform::gdi::AbandonRecordings(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string name = dir / "keep.wmf";
        WriteBytes(name, {'o', 'l', 'd'});
        HDC dc = CreateMetaFile(name.c_str());
        ASSERT_TRUE(dc);
        LineTo(dc, 5, 5);
        c.end(dc);
        EXPECT_FALSE(CloseMetaFile(dc));
        EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        EXPECT_THAT(dir.Names(), ElementsAre("keep.wmf"));
    }
}

TEST(MetafileFile, CreateFailsWhereNoFileCanBeMade) {
    ScratchDir dir;
    WriteBytes(dir / "plain", {1});
    for (std::string name : {dir / "plain/x.wmf", dir / "missing/x.wmf", dir / "", std::string()})
        EXPECT_FALSE(CreateMetaFile(name.c_str())) << name;
    EXPECT_FALSE(CreateMetaFile(nullptr));
}

TEST(MetafileFile, NoRecordingWhenTheNameIsADirectory) {
    ScratchDir dir;
    std::string name = dir / "taken";
    fs::create_directory(name);
    EXPECT_FALSE(CreateMetaFile(name.c_str()));
    EXPECT_TRUE(fs::is_directory(name));
    EXPECT_THAT(dir.Names(), ElementsAre("taken"));
}

// A write error (here: the file size limit) makes the whole recording fail.
TEST(MetafileFile, WriteErrorFailsTheClose) {
    ScratchDir dir;
    std::string name = dir / "big.wmf";
    WriteBytes(name, {'o', 'l', 'd'});
    HDC dc = CreateMetaFile(name.c_str());
    ASSERT_TRUE(dc);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 0; i < 300000; ++i)
        LineTo(dc, i, i);
    HMETAFILE mf = CloseMetaFile(dc);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(mf);
    EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_THAT(dir.Names(), ElementsAre("big.wmf"));
}

// A drawing as the program makes one: pens selected, lines, a filled polygon.
void DrawPicture(HDC dc) {
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, white);
    MoveTo(dc, 3, 4);
    LineTo(dc, 150, 70);
    SelectObject(dc, red);
    LineTo(dc, 10, 90);
    FilledPolygon(dc, RGB(0, 191, 191), {{100, 10}, {180, 20}, {150, 60}});
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(white);
    DeleteObject(red);
}

std::uint16_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

// A portable file holds the plain file's records with the same object indices, after its own
// beginning; its placeable header is sound and not counted in the standard header's size.
TEST(MetafileRecorder, APortableFileIsThePlainOneAfterItsFrame) {
    ScratchDir dir;
    std::string plain = dir / "plain.wmf", portable = dir / "portable.wmf";
    HDC dc = CreateMetaFile(plain.c_str());
    DrawPicture(dc);
    DeleteMetaFile(CloseMetaFile(dc));
    dc = CreatePortableMetaFile(portable.c_str(), 200, 100);
    ASSERT_TRUE(dc);
    DrawPicture(dc);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_TRUE(mf);
    DeleteMetaFile(mf);

    std::vector<std::uint8_t> bytes = ReadBytes(portable);
    ASSERT_GT(bytes.size(), 22u + 18u);
    EXPECT_EQ(Word(bytes, 0) | Word(bytes, 2) << 16, 0x9AC6CDD7u);
    const std::uint16_t box[] = {0, 0, 200, 100, 96};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Word(bytes, 6 + 2 * i), box[i]) << "word " << 3 + i;
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= Word(bytes, i);
    EXPECT_EQ(Word(bytes, 20), sum);
    std::uint32_t words = Word(bytes, 22 + 6) | std::uint32_t(Word(bytes, 22 + 8)) << 16;
    EXPECT_EQ(std::size_t(words) * 2, bytes.size() - 22);
    std::vector<std::uint8_t> plainBytes = ReadBytes(plain);
    EXPECT_EQ(Word(bytes, 22 + 10), std::max<std::uint16_t>(2, Word(plainBytes, 10))); // objects

    std::vector<std::string> frame = {
        "SETMAPMODE words=4",   "SETWINDOWORG words=5",
        "SETWINDOWEXT words=5", "CREATEBRUSHINDIRECT 0 style=0 colour=0,0,0 hatch=0",
        "SELECTOBJECT 0",       "CREATEPENINDIRECT 1 style=0 width=1 colour=0,0,0",
        "SELECTOBJECT 1",       "POLYGON (0,0) (200,0) (200,100) (0,100)",
        "DELETEOBJECT 0",       "DELETEOBJECT 1"};
    std::vector<std::string> expected = frame, records = MetafileTrace(plain.c_str());
    expected.insert(expected.end(), records.begin(), records.end());
    EXPECT_EQ(MetafileTrace(portable.c_str()), expected);
    // The mapping's values: MM_ANISOTROPIC, the window at 0, 0 and 200 x 100 (y before x).
    const std::vector<std::uint16_t> mapping = {8, 0, 0, 100, 200};
    const std::size_t at[] = {22 + 18 + 6, 22 + 18 + 8 + 6, 22 + 18 + 8 + 6 + 2,
                              22 + 18 + 8 + 10 + 6, 22 + 18 + 8 + 10 + 6 + 2};
    for (std::size_t i = 0; i < mapping.size(); ++i)
        EXPECT_EQ(Word(bytes, at[i]), mapping[i]) << "mapping value " << i;
}

// Played on a DC of the window's size, a portable file gives exactly the picture drawn on black.
TEST(MetafileRecorder, APortableFilePlaysToThePictureDrawn) {
    ScratchDir dir;
    std::string name = dir / "portable.wmf";
    HDC dc = CreatePortableMetaFile(name.c_str(), 200, 100);
    DrawPicture(dc);
    DeleteMetaFile(CloseMetaFile(dc));
    Canvas drawn(200, 100);
    DrawPicture(drawn.dc());
    HMETAFILE mf = GetMetaFile(name.c_str());
    ASSERT_TRUE(mf);
    Canvas played(200, 100);
    RECT all{0, 0, 200, 100};
    FillRect(played.dc(), &all, HBRUSH(GetStockObject(WHITE_BRUSH))); // the black is the file's
    EXPECT_TRUE(PlayMetaFile(played.dc(), mf));
    EXPECT_EQ(played.surface().pixels, drawn.surface().pixels);
    // On a DC of another shape the window is shown whole, centred, its aspect kept.
    Canvas square(100, 100);
    EXPECT_TRUE(PlayMetaFile(square.dc(), mf));
    EXPECT_EQ(square.At(50, 20), RGB(0, 0, 0));     // outside the picture: the DC's own black
    EXPECT_EQ(square.At(75, 40), RGB(0, 191, 191)); // the polygon, at half size
    // At twice the size the program's one-pixel pens stay one pixel wide.
    Canvas doubled(400, 200);
    EXPECT_TRUE(PlayMetaFile(doubled.dc(), mf));
    int white = 0;
    for (int y = 60; y < 90; ++y)
        white += doubled.At(150, y) == RGB(255, 255, 255);
    EXPECT_EQ(white, 1);
    DeleteMetaFile(mf);
}

} // namespace
