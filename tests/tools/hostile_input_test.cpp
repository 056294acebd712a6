// Files made to hurt, given to lumivex-convert as a person would give them: each run ends in time
// with the exit status and the message lines the rules give, and leaves nothing in the folder but
// the metafile and the picture it was asked for.
#include "tests/platform/gdi/metafile_test_support.h"
#include "tests/support/dxf_builder.h"
#include "tests/tools/converter_process.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace convert_process;
using namespace run_test;
using Names = std::vector<std::string>;
using std::chrono::seconds;

constexpr auto RunTimeout = seconds(60);
// Tens of thousands of names are each looked for among those before them: seconds of work, and
// tens of seconds under the sanitizers.
constexpr auto OverflowTimeout = seconds(300);
const std::string InvalidStructure = "ERROR: Invalid File Structure\n";
const std::string Size = "64x48";

const std::string OpenEntities = Dxf({{0, "SECTION"}, {2, "ENTITIES"}});
const std::string Ending = Dxf({{0, "ENDSEC"}, {0, "EOF"}});

// The converter on a DXF in scratch, recording its metafile and saving its picture.
TOutcome ConvertDxf(const TScratch& scratch, const std::string& dxf,
                    std::vector<std::string> options = {}, seconds timeout = RunTimeout) {
    options.insert(options.end(),
                   {"--size", Size, "--wmf", "--png", scratch.In("picture.png"), dxf});
    return RunConverter(scratch, options, timeout);
}

bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = int(image.width);
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

bool IsRed(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
    std::size_t at = 3 * (std::size_t(y) * std::size_t(width) + std::size_t(x));
    return at + 2 < rgb.size() && rgb[at] == 255 && rgb[at + 1] == 0 && rgb[at + 2] == 0;
}

// Bytes with NULs among them, as a character array spells them.
template <std::size_t N>
std::string Bytes(const char (&bytes)[N]) {
    return std::string(bytes, N - 1);
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(HostileInput, BrokenDxfFilesEndAsTheirRulesSay) {
    const TPairs self = Block("SELF", 0, 0, Insert("SELF", 10, 0) + Line(0, 0, 5, 0));
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"an empty file", "", 2, InvalidStructure},
        // The sentinel line is no group code, and the Ctrl-Z after it ends the input anyway.
        {"a binary DXF",
         Bytes("AutoCAD Binary DXF\r\n\x1a\0"
               "\0SECTION\0\x02HEADER\0\x09$ACADVER\0\x01"
               "AC1009\0\xff\xfe\x80"),
         2, InvalidStructure},
        {"cut after a code line", OpenEntities + Dxf({{0, "LINE"}, {10, "1"}}) + TextLines({" 20"}),
         2, InvalidStructure},
        {"cut inside a value",
         WithoutLastLineEnd(OpenEntities + Dxf({{0, "LINE"}, {10, "1"}, {20, "1"}})), 0, ""},
        {"a code line of 1E64", OpenEntities + Dxf(Line(0, 0, 9, 9)) + TextLines({"1E64", "LINE"}),
         2, InvalidStructure},
        // It takes in the rest of the file as its vertices, ENDSEC and EOF too.
        {"a polyline without SEQEND",
         OpenEntities +
             Dxf(TPairs{{0, "POLYLINE"},
                        {66, "1"},
                        {0, "VERTEX"},
                        {10, "1"},
                        {20, "1"},
                        {0, "VERTEX"},
                        {10, "50"},
                        {20, "50"}}) +
             Ending,
         0, ""},
        {"a block that inserts itself",
         Drawing(Section("BLOCKS", self) + Section("ENTITIES", Insert("SELF", 0, 50))), 0, ""},
        {"numbers past every range",
         Drawing(Section("BLOCKS", self + Block("BIG", 1e50, -1e50, Line(0, 0, 1e50, 1e99))) +
                 Section("ENTITIES", Line(-1e50, 0, 1e50, 1e300, {{62, "1e30"}}) +
                                         Insert("SELF", 0, 0, 1e30, -1e30, 1e50) +
                                         Insert("BIG", 1e50, 0, 0, 1e-300) +
                                         Circle(0, 0, 1e50, {{62, "-1e30"}}))),
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScratch scratch;
        TOutcome run = ConvertDxf(scratch, scratch.Write("drawing.dxf", c.bytes));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(scratch.Listing(), (Names{"drawing.WMF", "drawing.dxf", "picture.png"}));
    }
}

// An array of 40,000 by 40,000 copies asks for more than the half a billion records that
// insertions may draw in a run: the run stops there, keeps what was drawn (the picture, the
// metafile) and ends with status 5. (The fitted run's measuring pass, which has the same budget,
// is shown to end in tests/run/hostile_drawing_test.cpp: here it would double a long run.)
TEST(HostileInput, InsertionsPastTheirBudgetCutTheDrawingShort) {
    const std::string dxf =
        Drawing(Section("HEADER", PixelExtents()) + Section("BLOCKS", Block("E", 0, 0, {})) +
                Section("ENTITIES", Insert("E", 0, 0) + TPairs{{70, "40000"}, {71, "40000"}} +
                                        Line(0, 0, 10, 0)));
    TScratch scratch;
    TOutcome run = ConvertDxf(scratch, scratch.Write("drawing.dxf", dxf), {}, OverflowTimeout);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.err, "ERROR: Drawing cut short\n");
    EXPECT_EQ(scratch.Listing(), (Names{"drawing.WMF", "drawing.dxf", "picture.png"}));
}

// Feeds a named pipe with size bytes of one character from a thread, as long as a reader takes
// them; a reader that never comes or goes away ends the writing.
class TPipeFeeder {
  public:
    TPipeFeeder(const std::string& path, std::size_t size) {
        EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
        previous_ = std::signal(SIGPIPE, SIG_IGN); // a reader that goes makes write fail instead
        thread_ = std::thread([this, path, size] { Feed(path, size); });
    }
    ~TPipeFeeder() {
        thread_.join();
        std::signal(SIGPIPE, previous_);
    }
    std::size_t Written() const { return written_; }

  private:
    static constexpr std::size_t Chunk = 1 << 20;

    void Feed(const std::string& path, std::size_t size) {
        const auto giveUp = std::chrono::steady_clock::now() + RunTimeout;
        int pipe = -1;
        while ((pipe = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (pipe < 0) return;
        fcntl(pipe, F_SETFL, fcntl(pipe, F_GETFL) & ~O_NONBLOCK);
        const std::string chunk(Chunk, 'A');
        while (written_ < size) {
            ssize_t n = write(pipe, chunk.data(), std::min(Chunk, size - written_.load()));
            if (n <= 0) break;
            written_.fetch_add(std::size_t(n));
        }
        close(pipe);
    }

    std::thread thread_;
    std::atomic<std::size_t> written_ = 0; // read by the test while the thread may still run
    void (*previous_)(int);
};

// A gigabyte without a line end is one code line: the reader keeps 255 characters of it and
// looks through the rest, so the run ends with the structure error in seconds and in the memory
// of a run on a tiny file.
TEST(HostileInput, AGigabyteOfOneLineEndsAsAnInvalidStructure) {
    constexpr std::size_t Gigabyte = std::size_t(1) << 30;
    constexpr long MemoryAllowanceKb = 16 * 1024;
    TScratch scratch;
    TOutcome tiny = ConvertDxf(scratch, scratch.Write("tiny.dxf", std::string(255, 'A')));
    ASSERT_EQ(tiny.status, 2);

    std::string pipe = scratch.In("line.dxf");
    TOutcome run;
    std::size_t written;
    {
        TPipeFeeder feeder(pipe, Gigabyte);
        run = ConvertDxf(scratch, pipe, {"--overwrite"});
        written = feeder.Written();
    }
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, InvalidStructure);
    EXPECT_EQ(written, Gigabyte);
    EXPECT_LT(run.peakKb, tiny.peakKb + MemoryAllowanceKb);
    EXPECT_EQ(scratch.Listing(),
              (Names{"line.WMF", "line.dxf", "picture.png", "tiny.WMF", "tiny.dxf"}));
    std::printf("1 GB line: %.1f s, peak %ld kB (a tiny file: %ld kB)\n", run.seconds, run.peakKb,
                tiny.peakKb);
}

// A store that cannot grow ends the program with "Memory Overflow" and status 4. Nothing is
// saved: no picture, no temporary file, and the metafile that was there stays as it was.
TEST(HostileInput, MemoryOverflowLeavesTheFolderAsItWas) {
    std::string layers = Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}});
    for (int i = 0; i < 40000; ++i)
        layers += Dxf(LayerEntry("L" + std::to_string(i), {{62, "1"}}));
    layers += Dxf({{0, "ENDTAB"}, {0, "ENDSEC"}}) + OpenEntities + Dxf(Line(0, 0, 9, 9)) + Ending;
    std::string block = Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "MANY"}});
    for (int i = 0; i < 40000; ++i)
        block += Dxf(Line(i, 0, i, 1));
    block +=
        Dxf({{0, "ENDBLK"}, {0, "ENDSEC"}}) + OpenEntities + Dxf(Insert("MANY", 0, 0)) + Ending;
    const std::string earlier = "an earlier metafile";
    for (const std::string* dxf : {&layers, &block}) {
        SCOPED_TRACE(dxf == &layers ? "40,000 layers" : "a block of 40,000 entities");
        TScratch scratch;
        scratch.Write("drawing.WMF", earlier);
        TOutcome run = ConvertDxf(scratch, scratch.Write("drawing.dxf", *dxf), {"--overwrite"},
                                  OverflowTimeout);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err, "File already exists.: OverWrite ?\nMemory Overflow\n");
        EXPECT_EQ(scratch.Listing(), (Names{"drawing.WMF", "drawing.dxf"}));
        EXPECT_EQ(ReadAll(scratch.In("drawing.WMF")), earlier);
    }
}

// Damaged metafiles played end to end: a file the player can load plays up to its damage and the
// command ends well; one it refuses is reported. A red line is drawn first at (1..5, 1); the
// polygon of 65535 points lies in the square (20..26, 20..24).
TEST(HostileInput, DamagedMetafilesPlayUpToTheirDamage) {
    using namespace metafile_test;
    auto redLine = [] {
        WmfBytes w(1);
        w.Raw(8, kCreatePen, {}).Words({0, 1, 0, 0x00FF, 0});
        w.Record(kSelectObject, {0}).Record(kMoveTo, {1, 1}).Record(kLineTo, {1, 6});
        return w;
    };
    auto polygon = [&](std::uint16_t points) {
        WmfBytes w = redLine();
        std::vector<std::uint16_t> words = {points};
        for (std::uint16_t i = 0; i < points; ++i)
            words.insert(words.end(), {std::uint16_t(20 + i % 7), std::uint16_t(20 + i * 3 % 5)});
        w.Raw(std::uint32_t(3 + words.size()), kPolygon, {}).Words(words);
        return w.Eof().File();
    };
    std::vector<std::uint8_t> lyingHeader = redLine().Eof().File();
    lyingHeader[13] = 0x70; // the largest record: some 28,700 words, beyond the file
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int status;
        bool polygon;
    };
    const Case cases[] = {
        {"a record of size 0", redLine().Raw(0, kLineTo, {9, 9}).Eof().File(), 0, false},
        {"a record larger than the file", redLine().Raw(100, kLineTo, {9, 9}).Eof().File(), 0,
         false},
        {"a record of 4G words", redLine().Raw(0xFFFFFFFF, kLineTo, {9, 9}).Eof().File(), 0, false},
        {"a header whose largest record is beyond the file", lyingHeader, 1, false},
        {"objects outside the table",
         redLine()
             .Record(kSelectObject, {1})
             .Record(kSelectObject, {0xFFFF})
             .Record(kDeleteObject, {7})
             .Record(kLineTo, {9, 9})
             .Eof()
             .File(),
         0, false},
        {"a polygon of 0 points", polygon(0), 0, false},
        {"a polygon of 65535 points", polygon(65535), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScratch scratch;
        scratch.Write("case.wmf", Text(c.bytes));
        TOutcome run = RunConverter(
            scratch,
            {"--size", Size, "--png", scratch.In("picture.png"), "--play", scratch.In("case.wmf")},
            RunTimeout);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status);
        if (c.status != 0) {
            EXPECT_NE(run.err.find("is not a metafile that can be read"), std::string::npos);
            EXPECT_EQ(scratch.Listing(), Names{"case.wmf"});
            continue;
        }
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(scratch.Listing(), (Names{"case.wmf", "picture.png"}));
        std::vector<std::uint8_t> rgb;
        int width = 0;
        ASSERT_TRUE(ReadPng(scratch.In("picture.png"), rgb, width));
        EXPECT_TRUE(IsRed(rgb, width, 3, 1));
        EXPECT_EQ(IsRed(rgb, width, 20, 20), c.polygon);
    }
}

// What fuzzing found, kept in tests/fixtures/fuzz/: each must end with a status of a run that
// read its file, leave only its metafile and picture behind, and not write without bound (the
// block that inserts itself twice draws a million doors for each of its INSERTs, a 142 MB
// metafile, well inside the insertions' budget). The time limit only catches a hang: sanitizer
// builds on a busy machine are slow, so sizes, not seconds, show the work done.
TEST(FuzzFindings, EachEndsInTimeAndLeavesNothingBehind) {
    constexpr auto InTime = seconds(60);
    constexpr std::uintmax_t MetafileBound = 256u << 20;
    // Findings not fixed yet, with what goes wrong.
    const std::map<std::string, std::string> known = {};
    std::vector<std::string> skipped;
    for (const auto& entry :
         fs::directory_iterator(fs::path(LUMIVEX_SOURCE_DIR) / "tests" / "fixtures" / "fuzz")) {
        const std::string name = entry.path().filename().string();
        if (known.count(name)) {
            skipped.push_back(name + ": " + known.at(name));
            continue;
        }
        SCOPED_TRACE(name);
        TScratch scratch;
        fs::copy_file(entry.path(), scratch.Work() / "finding.dxf");
        TOutcome run = RunConverter(scratch,
                                    {"--size", Size, "--wmf", "--png", scratch.In("picture.png"),
                                     scratch.In("finding.dxf")},
                                    InTime);
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(run.status == 0 || run.status == 2 || run.status == 5)
            << run.status << " " << run.err;
        EXPECT_EQ(scratch.Listing(), (Names{"finding.WMF", "finding.dxf", "picture.png"}));
        std::error_code missing;
        EXPECT_LT(fs::file_size(scratch.Work() / "finding.WMF", missing), MetafileBound);
    }
    if (!skipped.empty()) {
        std::string all;
        for (const std::string& s : skipped)
            all += (all.empty() ? "" : "; ") + s;
        GTEST_SKIP() << "KNOWN: not fixed yet: " << all;
    }
}

} // namespace
