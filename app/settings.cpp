/*
 * Turns a small text file into a TSettings and back. Reading goes from the whole text through
 * Parse to the settings, falling back to the defaults at the first step that fails. Writing parses
 * the old file again, so that lines of other names survive, adds the current settings after them
 * and swaps the result in by rename. Both directions go through the SettingNames table and share
 * no other state, so each call starts from what is on disk.
 */
#include "app/settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* FolderName = "lumivex";
constexpr const char* FileName = "settings";
// The file's names of our settings, in the order they are written.
struct TSettingName {
    std::string_view name;
    // A pointer to member lets Parse and WriteSettings reach the field without naming it: another
    // bool setting needs only its field in TSettings and a row in the table below.
    bool TSettings::*field;
};
constexpr TSettingName SettingNames[] = {
    {"fit-to-drawing", &TSettings::FitToDrawing},
    {"portable-metafile", &TSettings::PortableMetafile},
};
// Ours are a few bytes; anything much larger is not a settings file of ours.
constexpr std::uintmax_t LargestFile = 64 * 1024;
constexpr mode_t FolderMode = 0700; // as the XDG rules ask for folders made on the way
// mkstemp needs the six X at the very end and overwrites them with a unique ending.
constexpr const char* NewFileSuffix = ".new-XXXXXX";

// Unset, empty and relative all count as not given; a relative path would change its meaning with
// the current folder.
std::optional<fs::path> AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<fs::path> Home() {
    if (auto home = AbsoluteVariable("HOME")) return home;
    if (const passwd* entry = getpwuid(getuid()))
        if (entry->pw_dir && fs::path(entry->pw_dir).is_absolute()) return fs::path(entry->pw_dir);
    return std::nullopt;
}

// The '\r' among the blanks lets a file with CRLF line ends parse: " 1\r" becomes "1". Text of
// blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view Blanks = " \t\r";
    std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// The file's lines understood: our settings, and every other line kept as it was.
struct TParsed {
    TSettings settings;
    std::vector<std::string> kept;
};

// One bad line gives nothing at all, not the settings read so far, so a caller never gets a
// half-read file.
std::optional<TParsed> Parse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    TParsed parsed;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // Without a final newline end is npos, and substr then takes all that is left, so the last
        // line counts either way.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string_view content = Trimmed(line);
        if (content.empty() || content.front() == '#') {
            // The untrimmed line is kept, so its indentation and any '\r' are written back
            // unchanged.
            parsed.kept.emplace_back(line);
            continue;
        }
        // The first '=' divides the line: "a=b=c" has the name "a" and the value "b=c".
        std::size_t equals = content.find('=');
        if (equals == std::string_view::npos || Trimmed(content.substr(0, equals)).empty())
            return std::nullopt;
        std::string_view name = Trimmed(content.substr(0, equals));
        std::string_view value = Trimmed(content.substr(equals + 1));
        const TSettingName* ours = nullptr;
        for (const TSettingName& setting : SettingNames)
            if (name == setting.name) ours = &setting;
        if (!ours) {
            parsed.kept.emplace_back(line);
            continue;
        }
        if (value != "0" && value != "1") return std::nullopt;
        // A name given twice takes its last value: "fit-to-drawing=1" and then "fit-to-drawing=0"
        // leaves it off.
        parsed.settings.*ours->field = value == "1";
    }
    return parsed;
}

// The whole file; nothing for a missing, unreadable, oversized or special file (a FIFO would
// hold the program up).
std::optional<std::string> ReadWhole(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    std::uintmax_t size = fs::file_size(file, error);
    if (error || size > LargestFile) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(std::size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // A file that shrank after its size was taken reads short and counts as unreadable, not as
    // text padded with zeros.
    if (in.gcount() != std::streamsize(size)) return std::nullopt;
    return text;
}

// The folder and those above it, made with the folder mode where they are missing.
bool MakeFolders(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    // Parents come first, since mkdir makes one level only. The root is its own parent, and the
    // comparison ends the recursion there.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !MakeFolders(folder.parent_path()))
        return false;
    // EEXIST is no failure when another process made the folder after the check above; a plain
    // file of that name is.
    return ::mkdir(folder.c_str(), FolderMode) == 0 ||
           (errno == EEXIST && fs::is_directory(folder, error));
}

bool WriteAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    // write may take only part of the text, so the loop goes on from done. A signal just repeats
    // the call, while a result of 0 ends it, as it could otherwise loop for ever.
    while (done < text.size()) {
        ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += std::size_t(written);
    }
    return true;
}

} // namespace

fs::path SettingsFilePath() {
    std::optional<fs::path> config = AbsoluteVariable("XDG_CONFIG_HOME");
    if (!config) {
        std::optional<fs::path> home = Home();
        if (!home) return {};
        config = *home / ".config";
    }
    return *config / FolderName / FileName;
}

TSettings ReadSettings(const fs::path& file) {
    std::optional<std::string> text = ReadWhole(file);
    std::optional<TParsed> parsed = text ? Parse(*text) : std::nullopt;
    return parsed ? parsed->settings : TSettings{};
}

bool WriteSettings(const fs::path& file, const TSettings& settings) {
    if (file.empty()) return false;
    std::error_code error; // a file not there yet is not one: it is made
    fs::path target = file;
    if (fs::is_symlink(fs::symlink_status(file, error))) {
        target = fs::weakly_canonical(file, error);
        if (error) return false;
    }
    if (!MakeFolders(target.parent_path())) return false;

    // Lines of other names and comments stay; a file we cannot understand is replaced.
    std::string text;
    // Kept lines come first and ours follow: "# mine", "fit-to-drawing=1", "colour=red" becomes "#
    // mine", "colour=red" and then both settings.
    if (std::optional<std::string> old = ReadWhole(target))
        if (std::optional<TParsed> parsed = Parse(*old))
            for (const std::string& line : parsed->kept)
                text += line + "\n";
    for (const TSettingName& setting : SettingNames)
        text += std::string(setting.name) + "=" + (settings.*setting.field ? "1" : "0") + "\n";

    // The new file lies in the target's own folder because rename works only within one file
    // system, where it replaces the old file in one step.
    std::string name = target.string() + NewFileSuffix;
    int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return false;
    // Flushed to disk before the rename, so that a crash cannot leave the settings' name on a file
    // whose text never arrived.
    bool written = WriteAll(descriptor, text) && ::fsync(descriptor) == 0;
    // close stands first in the condition so that it runs even after a failed write; its own error
    // counts too.
    written = ::close(descriptor) == 0 && written;
    if (written && ::rename(name.c_str(), target.c_str()) == 0) return true;
    ::unlink(name.c_str());
    return false;
}
