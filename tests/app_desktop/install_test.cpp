// `cmake --install` into a scratch prefix: the two programs, the font where the font loader looks
// for it, and the desktop entry with its icon where desktop menus find them.
#include "platform/user/resources.h"
#include "resources/program_resources.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <png.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a caller must check for
// emptiness before it compares two files.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs a shell command; its exit status, or -1 when it did not exit normally.
int RunShell(const std::string& command, std::string& output) {
    // Error output is joined to standard output, so that a failed assertion can show what the
    // command complained of.
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> chunk;
    // fread gives 0 at the end of the output, which ends the loop; a short last chunk is appended
    // by its count, not up to a zero byte.
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
        output.append(chunk.data(), n);
    // pclose waits for the command and returns a wait status, not the exit code: on Linux an exit
    // with 1 comes back as 256, hence the macros.
    int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Inside single quotes the shell leaves blanks and dollar signs in a path alone, so it stays one
// argument.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(Contents(path));
    std::string line, group;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // The group keeps its brackets, as the comparison below expects. Lines before the
            // first header or under another group are dropped.
            group = line;
        } else if (std::size_t equals = line.find('=');
                   group == "[Desktop Entry]" && equals != std::string::npos) {
            // Split at the first equals sign: "A=b=c" gives the key "A" and the value "b=c". A key
            // that comes twice keeps its last value.
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

// The PNG as 0x00RRGGBB pixels; width 0 when it cannot be read.
platform::Surface ReadPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    platform::Surface picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format, so that must be set first: 32 x 32 in RGB takes 3072
    // bytes. Rows are packed, so pixel i starts at byte 3 * i.
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return picture;
    picture.Resize(int(image.width), int(image.height));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = platform::Pixel(bytes[3 * i]) << 16 |
                            platform::Pixel(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return picture;
}

class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // create_directory returns false for a folder that exists already, so another number is
        // drawn and TearDown removes only a folder made here.
        do
            prefix_ =
                fs::temp_directory_path() / ("lvx-install-" + std::to_string(random() % 1000000));
        while (!fs::create_directory(prefix_));
    }
    void TearDown() override { fs::remove_all(prefix_); }

    fs::path prefix_;
};

TEST_F(Install, PutsProgramsFontDesktopEntryAndIconInTheirPlaces) {
    std::string output;
    ASSERT_EQ(RunShell(Quoted(LUMIVEX_CMAKE) + " --install " + Quoted(LUMIVEX_BINARY_DIR) +
                           " --prefix " + Quoted(prefix_),
                       output),
              0)
        << output;
    // Both names have to be relative: joining an absolute path would replace the prefix instead of
    // extending it.
    fs::path bin = prefix_ / LUMIVEX_INSTALL_BINDIR, data = prefix_ / LUMIVEX_INSTALL_DATADIR;

    for (const char* program : {"lumivex", "lumivex-convert"}) {
        SCOPED_TRACE(program);
        fs::perms mode = fs::status(bin / program).permissions();
        EXPECT_NE(mode & fs::perms::owner_exec, fs::perms::none);
    }
    std::string version;
    EXPECT_EQ(RunShell(Quoted(bin / "lumivex-convert") + " --version", version), 0) << version;

    // Checked on its own because two unreadable files would both be empty and so compare equal.
    std::string font = Contents(data / "lumivex" / "police.dat");
    EXPECT_FALSE(font.empty());
    EXPECT_EQ(font, Contents(fs::path(LUMIVEX_BINARY_DIR) / "police.dat"));

    std::map<std::string, std::string> entry =
        DesktopEntry(data / "applications" / "lumivex.desktop");
    // A key missing from the entry is read as an empty string, which differs from each value
    // listed here and so fails under its name.
    for (auto [key, value] : std::map<std::string, std::string>{
             {"Type", "Application"},
             {"Name", "Lumivex"},
             {"Exec", "lumivex %f"},
             {"Icon", "lumivex"},
             {"Terminal", "false"},
             {"Categories", "Graphics;Viewer;"},
             {"MimeType", "image/vnd.dxf;image/x-dxf;application/dxf;image/x-wmf;image/"
                          "wmf;application/x-msmetafile;"}})
        EXPECT_EQ(entry[key], value) << key;

    RegisterProgramResources();
    const platform::user::IconImage* icon = platform::user::FindIconResource("ICONE");
    ASSERT_TRUE(icon);
    platform::Surface expected = platform::user::IconSurface(*icon);
    // An unreadable PNG has width 0 and fails the size checks. These are needed beside the pixel
    // comparison, since a list of pixels does not tell 32 x 32 from 16 x 64.
    platform::Surface installed = ReadPng(data / "icons/hicolor/32x32/apps/lumivex.png");
    EXPECT_EQ(installed.width, platform::user::IconImage::Size);
    EXPECT_EQ(installed.height, platform::user::IconImage::Size);
    EXPECT_EQ(installed.pixels, expected.pixels);
}

} // namespace
