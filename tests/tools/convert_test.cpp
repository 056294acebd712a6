// lumivex-convert run as a person would run it: each mode, each exit status, the message lines,
// and PNGs equal to the pixels the same command leaves in the window of the program itself.
#include "app/command_numbers.h"
#include "app/viewer_app.h"
#include "platform/classlib/file_dialog.h"
#include "platform/headless/headless.h"
#include "platform/user/internals.h"
#include "render/stroke_font.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/run_harness.h"
#include "tools/lumivex-convert/batch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Spawns the converter as a child process and judges it by its exit status, its caught output and
// the files it leaves. The fixture gives each test a folder of its own, where inputs, caught
// output and results lie side by side. For reference pictures it drives the viewer application
// inside the test process on the headless platform, copies the window's pixels and compares them
// with the decoded PNG. That works only when both sides use the same client size. OutputName and
// WorseStatus are called directly, without a child process.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::Surface;
using run_test::DifferingPixels;

// These two size the window inside the test process, and Size below passes the same numbers to the
// converter as text. Change them together, or the pixel comparisons set pictures of different
// sizes against each other.
constexpr int Width = 320, Height = 200;
const std::string Size = "320x200";

// The status stays -1 when the child could not be started or was ended by a signal, so neither
// case can pass for an exit status that a test expects.
struct TResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, not an error. Two absent files therefore
// compare equal, so a test that compares two files needs a separate check that there is something
// in them.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Lines, a solid and an arc in three colours, in the default view.
std::string Drawing() {
    // The third corner of the SOLID (20,40) lies above the first and the fourth (40,40) above the
    // second, which is the order DXF uses for a filled square; going round the outline instead
    // would give a bow tie. The ARC runs from 0 to 180 degrees, the upper half of a circle of
    // radius 10 about (70,30).
    return run_test::EntitiesOnly({
        {0, "LINE"},  {62, "1"},  {10, "0"},  {20, "0"},  {11, "100"}, {21, "100"},
        {0, "SOLID"}, {62, "5"},  {10, "20"}, {20, "20"}, {11, "40"},  {21, "20"},
        {12, "20"},   {22, "40"}, {13, "40"}, {23, "40"}, {0, "ARC"},  {62, "2"},
        {10, "70"},   {20, "30"}, {40, "10"}, {50, "0"},  {51, "180"},
    });
}

// Decodes with libpng's simplified interface: the first call reads the header and fills in width
// and height, the second converts the pixels. False means that either step failed; picture is
// assigned only after both have succeeded.
bool ReadPng(const fs::path& path, Surface& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be chosen before the buffer is sized, because PNG_IMAGE_SIZE works from
    // it: three bytes a pixel make 320 x 200 x 3 = 192000 bytes. The row stride of 0 passed below
    // asks for rows packed without gaps, which the index 3 * i relies on.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    picture = Surface(int(image.width), int(image.height));
    // Packs red, green and blue into one number with red highest, so that the bytes 255, 128, 0
    // become 0xFF8000 and can be compared directly with the window's pixels.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = platform::Pixel(bytes[3 * i]) << 16 |
                            platform::Pixel(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

// Joins the two sides of a comparison: Convert runs the converter in a child process, InProgram
// runs the application in this one. Both take full paths, which In and Write build from the test's
// folder.
class ConvertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // create_directory returns false when the folder is already there, so the loop draws
        // another number until this process is the one that made it. Other failures, such as a
        // /tmp that cannot be written, throw and end the test instead of looping.
        do
            folder_ = fs::path("/tmp") / ("lvx-cv-" + std::to_string(random() % 1000000));
        while (!fs::create_directory(folder_));
    }
    void TearDown() override {
        fs::remove_all(folder_);
        // InProgram runs in the test's own process, so the headless platform's state would
        // otherwise outlive the test that used it.
        platform::headless::Reset();
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that is closed at the end of this statement, so the bytes are
        // in the file before the path is returned and a child process can open it.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return (folder_ / name).string();
    }
    // Only builds the path, so it serves equally for files that are yet to be written or must not
    // exist. An empty name gives the folder itself with a slash at the end.
    std::string In(const std::string& name) const { return (folder_ / name).string(); }

    // The converter with these arguments, its output caught in files of the scratch folder.
    TResult Convert(const std::vector<std::string>& arguments) {
        // argv holds pointers into these strings, so the vector must be complete before the first
        // pointer is taken and must outlive the spawn. posix_spawn does not search PATH, so
        // LUMIVEX_CONVERT has to be a path to the program.
        std::vector<std::string> all{LUMIVEX_CONVERT};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Both outputs go to the same two files on each call. O_TRUNC drops what an earlier,
        // longer output left there, which matters because many tests call Convert several times.
        posix_spawn_file_actions_addopen(&files, 1, In("out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, In("err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child;
        TResult result;
        if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) {
            // The wait has to come before the files are read, since until the child has ended its
            // output may be incomplete. WEXITSTATUS means something only for a normal exit, so a
            // child ended by a signal is reported as -1.
            int status = 0;
            waitpid(child, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&files);
        result.out = ReadAll(In("out.txt"));
        result.err = ReadAll(In("err.txt"));
        return result;
    }

    // The window's pixels after the same command in this process, the dialog answered with
    // path.
    static Surface InProgram(UINT command, const std::string& path) {
        // The client size is set before the window is made, and the font fallback list is emptied
        // so that the picture does not depend on fonts in fallback directories.
        platform::headless::Install();
        platform::headless::Reset();
        platform::headless::SetMaximisedClientSize(Width, Height);
        SetFontFallbackDirectories({});
        TViewerApp app;
        EXPECT_TRUE(app.InitMainWindow(SW_SHOWNORMAL));
        // The script is queued ahead of the menu command because the dialog opens while that
        // command is being dispatched, when this function has no chance to type into it.
        platform::headless::QueueDialogScript([path](platform::headless::DialogDriver& d) {
            d.Type(FileNameEdit, path);
            d.Enter();
        });
        platform::headless::QueueMenuCommand(command);
        MSG msg;
        // PeekMessage returns false as soon as the queue is empty, which ends the loop once the
        // command has been handled. GetMessage would wait there for a message that nobody sends.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // The surface is copied into the return value here, as the window belongs to app, which is
        // destroyed when the function returns.
        return *platform::user::WindowPixels(app.MainWindow()->Handle());
    }

    // A PNG that cannot be read marks the test as failed but does not stop it: the caller gets a
    // default surface and goes on to its own checks.
    Surface Png(const std::string& name) {
        Surface picture;
        EXPECT_TRUE(ReadPng(folder_ / name, picture)) << name;
        return picture;
    }

    fs::path folder_;
};

TEST_F(ConvertTest, HelpAndVersion) {
    // The help text is searched for the parts that must be there, so its wording may change around
    // them, while the version output has to match to the last character.
    TResult help = Convert({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* line : {"lumivex-convert [--size WxH] [--png OUT.png [--world-file]] [--fit] "
                             "[--overwrite] FILE.dxf",
                             "--wmf FILE.dxf", "--play FILE.wmf", "-j N", "\"%n\"", "Exit status:"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    TResult version = Convert({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "lumivex-convert " LUMIVEX_VERSION "\n");
}

TEST_F(ConvertTest, BadArgumentsGiveOne) {
    // Several rows are refused for the combination, not for one argument. With "%n.png" both a.dxf
    // and x/a.dxf would write a.png, and with --wmf both a.dxf and a.b.dxf would write a.WMF,
    // because the metafile's name is cut at the first dot. The numeric rows sit just outside a
    // limit: 0 and 257 jobs, widths of 0 and 8193.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-j"},
        {"-j", "0", "a.dxf"},
        {"-jx", "a.dxf"},
        {"--jobs=257", "a.dxf"},
        {"--png", "same.png", "a.dxf", "b.dxf"},
        {"--png", "%n.png", "a.dxf", "x/a.dxf"},
        {"--wmf", "a.dxf", "a.b.dxf"},
        {"--bogus", "a.dxf"},
        {"--size"},
        {"--size", "0x10", "a.dxf"},
        {"--size", "8193x10", "a.dxf"},
        {"--size", "640", "a.dxf"},
        {"--size=64x4y", "a.dxf"},
        {"--png"},
        {"--svg"},
        {"--svg", "a.svg", "--play", "a.wmf"},
        {"--wmf", "--play", "a.dxf"},
        {"--overwrite", "--play", "a.wmf"},
        {"--fit", "--play", "a.wmf"},
        {"--world-file", "--png", "a.png", "--play", "a.wmf"},
        {"--world-file", "a.dxf"},
        {"--portable", "a.dxf"},
        {"--portable", "--play", "a.wmf"},
    };
    for (const auto& arguments : cases) {
        TResult r = Convert(arguments);
        std::string shown;
        for (const std::string& a : arguments)
            shown += a + " ";
        EXPECT_EQ(r.status, 1) << shown;
        // A conversion that fails gives status 1 as well, so the start of the error text is
        // checked too. Searching backwards from position 0 can match only at the very beginning.
        EXPECT_EQ(r.err.rfind("lumivex-convert: ", 0), 0u) << shown << r.err;
    }
}

TEST_F(ConvertTest, EachModeSavesThePictureTheWindowShows) {
    std::string dxf = Write("drawing.dxf", Drawing());
    // One reference picture serves the three modes, since drawing, recording and playing must all
    // end in the same pixels. The steps build on each other: the metafile that is played further
    // down is the one recorded here in between.
    Surface drawn = InProgram(CmDrawDxf, dxf);

    TResult draw = Convert({"--size", Size, "--png", In("draw.png"), dxf});
    EXPECT_EQ(draw.status, 0);
    EXPECT_EQ(draw.err, "");
    EXPECT_EQ(DifferingPixels(Png("draw.png"), drawn), 0);
    // Without --wmf a run must leave no metafile beside the DXF. The recording below depends on
    // this too, because an existing one would be refused.
    EXPECT_FALSE(fs::exists(In("drawing.WMF")));

    // Relative to the current directory, without its extension, with --size=.
    fs::path previous = fs::current_path();
    // The child inherits the current directory, so it is changed just for this call and put back
    // before the checks. LUMIVEX_CONVERT must be an absolute path for the spawn to work from here.
    fs::current_path(folder_);
    TResult record = Convert({"--size=" + Size, "--wmf", "--png", "record.png", "drawing"});
    fs::current_path(previous);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.err, "");
    EXPECT_TRUE(fs::exists(In("drawing.WMF")));
    EXPECT_EQ(DifferingPixels(Png("record.png"), drawn), 0);

    TResult play = Convert({"--play", In("drawing.WMF"), "--size", Size, "--png", In("play.png")});
    EXPECT_EQ(play.status, 0);
    EXPECT_EQ(DifferingPixels(Png("play.png"), drawn), 0);
    // Plays the same metafile in the application too, so that the converter's play mode is
    // compared with its real counterpart and not just with the drawn picture.
    EXPECT_EQ(DifferingPixels(Png("play.png"), InProgram(CmPlayMetafile, In("drawing.WMF"))), 0);
}

// "MetaFile" plays a portable metafile to exactly the picture drawn; the plain one beside it
// stays as it was.
TEST_F(ConvertTest, APortableMetafilePlaysToThePictureDrawn) {
    std::string dxf = Write("drawing.dxf", Drawing());
    Surface drawn = InProgram(CmDrawDxf, dxf);
    ASSERT_EQ(Convert({"--size", Size, "--wmf", dxf}).status, 0);
    // The plain file has to be read now, because the portable run writes to the same name. That is
    // also why the next call needs --overwrite.
    std::string plain = ReadAll(In("drawing.WMF"));
    TResult record = Convert(
        {"--size", Size, "--overwrite", "--wmf", "--portable", "--png", In("record.png"), dxf});
    ASSERT_EQ(record.status, 0) << record.err;
    std::string portable = ReadAll(In("drawing.WMF"));
    EXPECT_EQ(portable.substr(0, 4), "\xD7\xCD\xC6\x9A");
    EXPECT_GT(portable.size(), plain.size());
    // The first 18 bytes of a plain metafile are its header, and the records follow. If the plain
    // file had 218 bytes, the last 200 bytes of the portable one would have to equal the plain
    // file from offset 18 on. Whatever the portable file adds must therefore come before the
    // records.
    EXPECT_EQ(portable.substr(portable.size() - (plain.size() - 18)), plain.substr(18))
        << "the plain file's records end the portable one";
    EXPECT_EQ(DifferingPixels(Png("record.png"), drawn), 0);
    TResult play = Convert({"--play", In("drawing.WMF"), "--size", Size, "--png", In("play.png")});
    EXPECT_EQ(play.status, 0);
    EXPECT_EQ(DifferingPixels(Png("play.png"), drawn), 0);
}

// The world file places the picture: with the header's view, and with the view fitted, where each
// point of the drawing lands on the pixel the world file says.
TEST_F(ConvertTest, TheWorldFileOfTheHeadersViewAndOfTheFittedOne) {
    using namespace run_test;
    const TPairs points = Point(10, 10) + Point(90, 40) + Point(55, 25);
    // The extents have the window's own size, 320 by 200, so one drawing unit is one pixel and the
    // expected world file can be written out by hand.
    std::string dxf =
        Write("points.dxf", run_test::Drawing(Section("HEADER", Extents(0, 0, 320, 200)) +
                                              Section("ENTITIES", points)));
    ASSERT_EQ(Convert({"--size", Size, "--png", In("header.png"), "--world-file", dxf}).status, 0);
    // The lines give x = 1 * column + 0 and y = -1 * row + 200. The point (10,10) therefore lies
    // at column 10, row 190; the scale in y is negative because rows count downwards.
    EXPECT_EQ(ReadAll(In("header.pgw")), "1\n0\n0\n-1\n0\n200\n");

    TResult fitted =
        Convert({"--size", Size, "--png", In("fitted.png"), "--world-file", "--fit", dxf});
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    std::istringstream lines(ReadAll(In("fitted.pgw")));
    // The variables are read in the order of a world file's lines: x scale, two rotation terms, y
    // scale, then the x and y of the upper left pixel. The names are not in alphabetical order for
    // that reason.
    double a, d, b, e, c, f;
    ASSERT_TRUE(lines >> a >> d >> b >> e >> c >> f);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(b, 0);
    EXPECT_DOUBLE_EQ(a, -e) << "one scale, y upwards";
    Surface picture = Png("fitted.png");
    for (auto [x, y] : {std::pair{10.0, 10.0}, std::pair{90.0, 40.0}, std::pair{55.0, 25.0}}) {
        // Solves the world file's equations for the pixel: x = a * i + c gives the column, y = e *
        // j + f the row. Rounding picks the nearest pixel, as a point need not fall exactly on
        // one.
        int i = int(std::lround((x - c) / a)), j = int(std::lround((y - f) / e));
        // The lower bound is 3 because the checks below read three pixels to the left and three
        // rows up. It is an ASSERT so that a wrong world file stops the test before it reads
        // outside the picture.
        ASSERT_TRUE(i >= 3 && i < Width && j >= 3 && j < Height) << x << "," << y;
        EXPECT_NE(picture.Row(j)[i], 0u) << "the cross's centre at " << i << "," << j;
        EXPECT_NE(picture.Row(j)[i - 3], 0u) << "its left arm";
        EXPECT_NE(picture.Row(j - 3)[i], 0u) << "its upper arm";
    }
    // 10 is the smallest x in the drawing, so this is the column of its leftmost point. The limit
    // of 9.5 leaves half a pixel for rounding.
    EXPECT_GE((10 - c) / a, 9.5) << "10 pixels of margin";
}

TEST_F(ConvertTest, TheDefaultSizeIsTheMaximisedClientArea) {
    std::string dxf = Write("drawing.dxf", Drawing());
    // No --size is given here. The renderer test further down depends on the same default when it
    // asks its renderer for 1024 by 768.
    ASSERT_EQ(Convert({"--png", In("big.png"), dxf}).status, 0);
    Surface big = Png("big.png");
    EXPECT_EQ(big.width, 1024);
    EXPECT_EQ(big.height, 768);
}

TEST_F(ConvertTest, AnInvalidStructureGivesTwoAndKeepsWhatWasDrawn) {
    // The LINE has both its ends before "oops" turns up where a group code, a number, is expected.
    // Something has thus been read that can be drawn when the structure breaks.
    std::string broken = run_test::Dxf({{0, "SECTION"},
                                        {2, "ENTITIES"},
                                        {0, "LINE"},
                                        {10, "0"},
                                        {20, "0"},
                                        {11, "100"},
                                        {21, "100"}}) +
                         run_test::TextLines({"oops", "value"});
    std::string dxf = Write("broken.dxf", broken);
    TResult r = Convert({"--size", Size, "--png", In("broken.png"), dxf});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ERROR: Invalid File Structure\n");
    Surface saved = Png("broken.png");
    EXPECT_EQ(DifferingPixels(saved, InProgram(CmDrawDxf, dxf)), 0);
    // Counts the pixels that are not black. Without this, two entirely black pictures would
    // satisfy the comparison above.
    EXPECT_GT(int(saved.pixels.size()) - std::count(saved.pixels.begin(), saved.pixels.end(), 0u),
              0);
}

TEST_F(ConvertTest, AnExistingMetafileIsKeptUnlessOverwriteSaysYes) {
    std::string dxf = Write("drawing.dxf", Drawing());
    std::string wmf = Write("drawing.WMF", "an earlier file");
    TResult kept = Convert({"--size", Size, "--wmf", "--png", In("kept.png"), dxf});
    EXPECT_EQ(kept.status, 3);
    // The question goes to the error output whichever way it is answered: the overwriting run
    // below prints the same line and still gives 0. Text there does not by itself mean failure.
    EXPECT_EQ(kept.err, "File already exists.: OverWrite ?\n");
    EXPECT_EQ(ReadAll(wmf), "an earlier file");
    // Declining stops the PNG as well, although nothing stood in its way.
    EXPECT_FALSE(fs::exists(In("kept.png")));

    TResult replaced = Convert({"--size", Size, "--overwrite", "--wmf", dxf});
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(replaced.err, "File already exists.: OverWrite ?\n");
    EXPECT_NE(ReadAll(wmf), "an earlier file");
}

TEST_F(ConvertTest, MemoryOverflowGivesFourAndSavesNothing) {
    // Every group 2 of a layer entry adds a layer: one more than the store's 32767 records.
    std::string dxf =
        run_test::Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}});
    // The same name is used each time, so the test also shows that a repeated layer name takes a
    // record of its own. The loop counts from 0 to 32767 inclusive, which makes 32768 layers.
    const std::string name = run_test::Dxf({{2, "L"}});
    for (int i = 0; i <= 32767; ++i)
        dxf += name;
    dxf += run_test::Dxf({{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
    std::string path = Write("layers.dxf", dxf);
    TResult r = Convert({"--size", Size, "--png", In("overflow.png"), path});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Memory Overflow\n");
    EXPECT_FALSE(fs::exists(In("overflow.png")));
}

TEST_F(ConvertTest, EverythingElseGivesOne) {
    std::string dxf = Write("drawing.dxf", Drawing());
    Write("bad.wmf", "no metafile");
    // The length 6 is given because the literal contains zero bytes, which would otherwise end the
    // string early. With the 40 bytes after it the file has 46, enough to pass the check for "too
    // short for a header" and be refused for the header size instead.
    Write("badheader.wmf", std::string("\x01\x00\x0A\x00\x00\x03", 6) + std::string(40, '\0'));
    // A DXF name whose metafile name would not fit: the first dot at the end of the longest path.
    const std::size_t longest = std::size_t(FileDialogPathSize) - 1;
    // With the limit of 4095 characters named in the error text below, the path has 4094 and the
    // dot brings it to 4095. The DXF itself can still be opened, but "WMF" after the dot would
    // make 4098.
    std::string dotted = test_support::PathOfLength(In("dotted"), longest - 1, 'n') + ".";
    std::ofstream(dotted) << Drawing();
    // The run goes on without its metafile and then meets a broken structure: still 1, not 2.
    std::string dottedBroken = test_support::PathOfLength(In("broken"), longest - 1, 'b') + ".";
    std::ofstream(dottedBroken) << run_test::Dxf({{0, "SECTION"}, {2, "ENTITIES"}})
                                << "oops\r\n1\r\n";
    // Typed whole, it gets ".dxf" added in the dialog and no longer fits.
    std::string noExtension = test_support::PathOfLength(In("bare"), longest, 'x');
    // A folder that really exists, made by PathOfLength. The file name appended to it in the table
    // is by itself longer than a path may be, so that row is refused for its length as typed,
    // before an extension comes into it.
    std::string longDir = fs::path(noExtension).parent_path().string();
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Each err is a fragment to be found in the error output, not the whole of it. The row with
    // In("") names the test's folder itself, which the dialog cannot accept as a file. The last
    // two rows have a readable drawing and fail only when the picture is to be saved.
    const Case cases[] = {
        {{In("missing.dxf")}, "ERROR: Cannot open file \"" + In("missing.dxf") + "\"\n"},
        {{"--play", In("bad.wmf")}, "is not a metafile that can be read: too short for a header\n"},
        {{"--play", In("missing.wmf")},
         "is not a metafile that can be read: cannot open the file\n"},
        {{"--play", In("badheader.wmf")}, "is not a metafile that can be read: bad header size\n"},
        {{"--wmf", dotted}, "ERROR: Cannot create metafile \"" + dotted + "WMF\"\n"},
        {{"--wmf", dottedBroken},
         "ERROR: Cannot create metafile \"" + dottedBroken +
             "WMF\"\nERROR: Invalid File Structure\n"},
        {{noExtension}, "File Open: Path too long \"" + noExtension + ".dxf\"\n"},
        {{longDir + "/" + std::string(FileDialogPathSize, 'y') + ".dxf"},
         "longer than 4095 characters"},
        {{In("")}, "the file dialog did not take"},
        {{"--png", In("no/such/folder/x.png"), dxf}, "cannot write"},
        {{"--svg", In("no/such/folder/x.svg"), dxf}, "cannot write"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--size", Size};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        TResult r = Convert(arguments);
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// The SVG is kept exactly when the PNG is: whole, and never a temporary file left behind.
TEST_F(ConvertTest, TheSvgIsWrittenWholeForTheStatusesThatKeepThePng) {
    // The closing tag at the very end is what shows completeness: a file cut off while being
    // written would still have the right beginning.
    auto whole = [&](const std::string& name) {
        std::string svg = ReadAll(In(name));
        return svg.starts_with("<?xml") && svg.ends_with("</svg>\n");
    };
    std::string dxf = Write("drawing.dxf", Drawing());
    TResult drawn = Convert({"--size", Size, "--svg", In("drawn.svg"), dxf});
    EXPECT_EQ(drawn.status, 0);
    EXPECT_TRUE(whole("drawn.svg"));
    EXPECT_NE(
        ReadAll(In("drawn.svg")).find(" width=\"320\" height=\"200\" viewBox=\"0 0 320 200\""),
        std::string::npos);

    std::string broken = Write("broken.dxf", run_test::Dxf({{0, "SECTION"},
                                                            {2, "ENTITIES"},
                                                            {0, "LINE"},
                                                            {10, "0"},
                                                            {20, "0"},
                                                            {11, "100"},
                                                            {21, "100"}}) +
                                                 run_test::TextLines({"oops", "value"}));
    EXPECT_EQ(Convert({"--size", Size, "--svg", In("broken.svg"), broken}).status, 2);
    EXPECT_TRUE(whole("broken.svg"));

    // Not overwritten, or out of memory: an earlier picture stays as it was.
    Write("drawing.WMF", "an earlier file");
    // The same earlier picture has to survive two runs, one that ends with 3 and one that ends
    // with 4. The second leaves out --wmf, so that it gets as far as the layers instead of
    // stopping at the metafile question.
    Write("kept.svg", "an earlier picture");
    EXPECT_EQ(Convert({"--size", Size, "--wmf", "--svg", In("kept.svg"), dxf}).status, 3);
    std::string layers =
        run_test::Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}});
    for (int i = 0; i <= 32767; ++i)
        layers += run_test::Dxf({{2, "L"}});
    layers += run_test::Dxf({{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
    std::string overflowing = Write("layers.dxf", layers);
    EXPECT_EQ(Convert({"--size", Size, "--svg", In("kept.svg"), overflowing}).status, 4);
    EXPECT_EQ(ReadAll(In("kept.svg")), "an earlier picture");

    // Has to come last, so that it covers what each of the runs above left behind. It looks at the
    // folder's top level, which is where the SVGs were written.
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

// A real renderer paints the SVG at the window's size as the PNG shows the window. Its
// unsmoothed one-pixel lines cover the same pixels along the axes and in fills; a sloped line
// of its may take the pixel beside the window's in a column. So every lit pixel of either
// picture has its colour at most one pixel away in the other, and at most 5% of them differ.
TEST_F(ConvertTest, ARendererPaintsTheSvgAsThePngShowsTheWindow) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed (tools/deps.sh installs it)";
    const fs::path source = LUMIVEX_SOURCE_DIR;
    const std::pair<std::string, std::string> drawings[] = {
        {"drawing.dxf", Drawing()},
        {"house.dxf", ReadAll(source / "samples/house.dxf")},
        {"floor.dxf", ReadAll(source / "tests/fixtures/floor-plan.dxf")},
        {"font.dxf", ReadAll(source / "samples/font-sheet.dxf")},
    };
    for (const auto& [name, text] : drawings) {
        SCOPED_TRACE(name);
        std::string dxf = Write(name, text);
        // Without --size the picture has the default 1024 by 768, which is also the size asked of
        // the renderer below. The two must agree, since the pixels are compared place by place.
        ASSERT_EQ(Convert({"--png", In("window.png"), "--svg", In("picture.svg"), dxf}).status, 0);
        std::string render = "rsvg-convert -w 1024 -h 768 -o '" + In("rendered.png") + "' '" +
                             In("picture.svg") + "'";
        ASSERT_EQ(std::system(render.c_str()), 0);
        Surface window = Png("window.png"), rendered = Png("rendered.png");
        ASSERT_EQ(rendered.width, window.width);
        ASSERT_EQ(rendered.height, window.height);
        int lit = 0, differing = 0, far = 0;
        std::string firstFar;
        // Looks both ways: the first pass finds lines of the window that the SVG lacks, the second
        // finds lines that only the SVG has. One pass alone would miss the other kind.
        for (const auto& [a, b] : {std::pair{&window, &rendered}, std::pair{&rendered, &window}})
            for (int y = 0; y < a->height; ++y)
                for (int x = 0; x < a->width; ++x) {
                    const platform::Pixel p = a->Row(y)[x];
                    if (p == 0 || b->Row(y)[x] == p) continue;
                    bool near = false;
                    // The 3 by 3 neighbourhood is clipped at the picture's edges; for x = 0 just
                    // columns 0 and 1 are searched.
                    for (int j = std::max(0, y - 1); j <= std::min(a->height - 1, y + 1); ++j)
                        for (int i = std::max(0, x - 1); i <= std::min(a->width - 1, x + 1); ++i)
                            near = near || b->Row(j)[i] == p;
                    // far is raised only for a pixel with no match nearby, and its old value of 0
                    // marks the first such pixel, whose place goes into the failure message.
                    if (!near && far++ == 0) firstFar = std::to_string(x) + "," + std::to_string(y);
                }
        EXPECT_EQ(far, 0) << "the first at " << firstFar;
        for (std::size_t i = 0; i < window.pixels.size(); ++i) {
            // lit counts the window's pixels that are not black and is the base of the percentage,
            // while differing takes in each place where the two pictures disagree. With 1990 lit
            // pixels, 1990 / 20 allows 99 to differ. The check that lit is above 0 keeps two black
            // pictures from passing.
            lit += window.pixels[i] != 0;
            differing += window.pixels[i] != rendered.pixels[i];
        }
        EXPECT_GT(lit, 0);
        EXPECT_LE(differing, lit / 20) << differing << " of " << lit << " lit pixels differ";
    }
}

TEST(ConvertOutputName, PatternsAndFolders) {
    const fs::path folder = fs::temp_directory_path();
    // %n drops just the last extension, so house.v2.dxf gives house.v2, and %d is "." for an input
    // without a folder. In "100%%-%n%x%.png" the doubled sign becomes one, %n becomes a, and the
    // unknown %x and the lone % stay as they are. A value that ends in a slash or names an
    // existing folder gets the input's own name with the new extension.
    const struct {
        std::string value, input, name;
    } cases[] = {
        {"out.png", "plans/house.dxf", "out.png"},
        {"out/%n.png", "plans/house.dxf", "out/house.png"},
        {"%d/%n-%n.png", "plans/house.v2.dxf", "plans/house.v2-house.v2.png"},
        {"%d/%n.png", "house", "./house.png"},
        {"100%%-%n%x%.png", "a.dxf", "100%-a%x%.png"},
        {"pictures/", "plans/house.dxf", "pictures/house.png"},
        {folder.string(), "plans/house.dxf", (folder / "house.png").string()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputName(c.value, c.input, ".png"), c.name) << c.value << " " << c.input;
}

// Several files at once: each writes what it writes alone, byte for byte, whatever runs beside
// it; the failures name their files and the worst status is the batch's.
TEST_F(ConvertTest, ManyFilesEachAsIfAlone) {
    std::string broken = run_test::Dxf({{0, "SECTION"},
                                        {2, "ENTITIES"},
                                        {0, "LINE"},
                                        {10, "0"},
                                        {20, "0"},
                                        {11, "100"},
                                        {21, "100"}}) +
                         run_test::TextLines({"oops", "value"});
    const fs::path source = LUMIVEX_SOURCE_DIR;
    // The order matters further down, where the files are picked by index: 0 and 1 convert, 2 does
    // not exist, 3 has a broken structure.
    std::vector<std::string> files = {Write("drawing.dxf", Drawing()),
                                      Write("house.dxf", ReadAll(source / "samples/house.dxf")),
                                      In("missing.dxf"), Write("broken.dxf", broken)};
    fs::create_directory(In("alone"));
    // These single runs supply the reference files. Their statuses are not checked here, as two of
    // the four are meant to fail.
    for (const std::string& file : files) {
        std::string base = fs::path(file).stem().string();
        Convert({"--size", Size, "--png", In("alone/" + base + ".png"), "--svg",
                 In("alone/" + base + ".svg"), file});
    }
    // Two conversions run at a time over four files, so they overlap. The PNGs go to a folder and
    // the SVGs to a name pattern, which puts both ways of naming outputs through a real batch.
    std::vector<std::string> arguments = {
        "--size", Size, "-j", "2", "--png", In("folder") + "/", "--svg", In("pattern-%n.svg")};
    arguments.insert(arguments.end(), files.begin(), files.end());
    fs::create_directory(In("folder"));
    TResult batch = Convert(arguments);
    EXPECT_EQ(batch.status, 1);
    for (const char* base : {"drawing", "house", "broken"}) {
        SCOPED_TRACE(base);
        std::string png = ReadAll(In("folder/" + std::string(base) + ".png"));
        // ReadAll gives an empty string for an absent file, so without this check two PNGs that
        // were not written would count as equal.
        EXPECT_FALSE(png.empty());
        EXPECT_EQ(png, ReadAll(In("alone/" + std::string(base) + ".png")));
        EXPECT_EQ(ReadAll(In("pattern-" + std::string(base) + ".svg")),
                  ReadAll(In("alone/" + std::string(base) + ".svg")));
    }
    EXPECT_FALSE(fs::exists(In("folder/missing.png")));
    // In a batch each message carries the name of its file in front, and a closing line gives that
    // file's own exit status, since the batch itself can return only one.
    for (const std::string& line :
         {In("missing.dxf") + ": ERROR: Cannot open file \"" + In("missing.dxf") + "\"\n",
          "lumivex-convert: " + In("missing.dxf") + ": exit status 1\n",
          In("broken.dxf") + ": ERROR: Invalid File Structure\n",
          "lumivex-convert: " + In("broken.dxf") + ": exit status 2\n"})
        EXPECT_NE(batch.err.find(line), std::string::npos) << line << batch.err;
    // A file that converts well must not be mentioned in the error output.
    EXPECT_EQ(batch.err.find(In("house.dxf")), std::string::npos) << batch.err;

    // The worst: failed, then memory overflow, invalid structure, cut short, not overwritten, done.
    Write("kept.WMF", "an earlier file");
    std::string kept = Write("kept.dxf", Drawing());
    // The row that expects 0 has to run first: it leaves drawing.WMF behind, and from then on a
    // run of drawing.dxf without --overwrite is refused with 3. The last row mixes 3, 1 and 2 and
    // expects 1, so the result is not simply the largest number.
    const struct {
        std::vector<std::string> files;
        int status;
    } worst[] = {
        {{files[0], files[1]}, 0},
        {{kept, files[0]}, 3},
        {{files[3], kept}, 2},
        {{kept, files[2], files[3]}, 1},
    };
    for (const auto& c : worst) {
        std::vector<std::string> all = {"--size", Size, "--wmf", "-j2"};
        all.insert(all.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(Convert(all).status, c.status) << c.files.front();
        EXPECT_EQ(ReadAll(In("kept.WMF")), "an earlier file");
    }
    // Checks the ranking pair by pair: 1 outranks 4, 4 outranks 2, 2 outranks 5 and 5 outranks 3.
    // No file in this test ends with 5, so its place is settled only here.
    EXPECT_EQ(WorseStatus(4, 2), 4);
    EXPECT_EQ(WorseStatus(4, 1), 1);
    EXPECT_EQ(WorseStatus(5, 2), 2);
    EXPECT_EQ(WorseStatus(3, 5), 5);
    EXPECT_EQ(WorseStatus(1, 9), 9) << "a status of none of ours is the worst";
}

// SIGTERM stops a batch: the conversion under way gets it too (its file a pipe nobody writes,
// so it would wait for ever), the files not started are named, and the batch ends by the signal.
TEST_F(ConvertTest, ASignalStopsTheBatch) {
    const std::string waiting = In("waiting.dxf");
    // Opening a pipe for reading blocks until somebody opens it for writing. The first conversion
    // therefore hangs in a predictable place for as long as the test needs.
    ASSERT_EQ(mkfifo(waiting.c_str(), 0600), 0);
    std::string dxf = Write("drawing.dxf", Drawing());
    // No -j is given: the checks on drawing.dxf below need it to be still waiting its turn behind
    // the blocked file when the signal comes. Convert cannot be used here, as it returns only
    // after the child has ended.
    std::vector<std::string> all = {LUMIVEX_CONVERT, "--png", In("%n.png"), waiting, dxf};
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, In("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t batch;
    ASSERT_EQ(posix_spawn(&batch, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // Gives the batch time to start its first conversion and reach the pipe, so that the signal
    // meets a conversion under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The signal goes to the batch process alone, not to a process group, so passing it on to the
    // conversion is up to the batch.
    kill(batch, SIGTERM);
    int status = 0;
    bool ended = false;
    // Polls for up to 500 x 10 ms, about five seconds. A plain waitpid would hang the whole test
    // run if the batch did not stop.
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = waitpid(batch, &status, WNOHANG) == batch;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended) << "the conversion under way did not stop";
    if (!ended) { // let it read an empty file, so that the test ends
        // Opening the writing end and closing it at once lets the blocked reader see the end of
        // the file. The plain wait that follows can then finish and leaves no process behind.
        close(open(waiting.c_str(), O_WRONLY | O_NONBLOCK));
        waitpid(batch, &status, 0);
    }
    // The batch has to die of the signal itself. Exiting with a status of its own after catching
    // it would fail here, because WIFSIGNALED is then false.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_NE(ReadAll(In("err.txt")).find(dxf + ": not converted"), std::string::npos)
        << ReadAll(In("err.txt"));
    EXPECT_FALSE(fs::exists(In("drawing.png")));
    // Nobody reads the pipe any more.
    int writer = open(waiting.c_str(), O_WRONLY | O_NONBLOCK);
    // Opening a pipe for writing without blocking fails when no process has it open for reading.
    // The -1 thus shows that the conversion has ended too, and not just the batch that started it.
    EXPECT_EQ(writer, -1);
    if (writer >= 0) close(writer);
}

} // namespace
