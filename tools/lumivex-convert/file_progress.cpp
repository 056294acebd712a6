/*
 * Follows the reading of a file through Linux's /proc and formats the result as a line of text.
 * Offset finds the descriptor whose link names the file, remembers its number for later calls, and
 * reads its position; ProgressFrame is independent of that and only turns byte counts and a time
 * into a bar.
 */
#include "tools/lumivex-convert/file_progress.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const char* DescriptorFolder = "/proc/self/fd";
constexpr const char* DescriptorInfoFolder = "/proc/self/fdinfo/";
constexpr const char* PositionField = "pos:";
constexpr int BarCells = 20;
constexpr char DoneCell = '#';
constexpr char ToDoCell = '.';
constexpr double BytesPerMegabyte = 1e6;
constexpr double ShortestTimeForARate = 0.05; // seconds
constexpr int Percent = 100;

// A descriptor may close between being listed and being read; the error then gives an empty string
// instead of an exception.
std::string TargetOf(const fs::path& link) {
    std::error_code error;
    fs::path target = fs::read_symlink(link, error);
    return error ? std::string() : target.string();
}

// The links in /proc hold absolute, resolved paths, so a relative path or one through a symbolic
// link would not match them as text.
std::string Canonical(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

} // namespace

TFileProgress::TFileProgress(const std::string& path) : path_(Canonical(path)) {}

bool TFileProgress::StillOpenOnFile() const {
    // Checked again at each call, because a closed descriptor's number can be given to another
    // file.
    return descriptor_ >= 0 &&
           TargetOf(fs::path(DescriptorFolder) / std::to_string(descriptor_)) == path_;
}

bool TFileProgress::FindDescriptor() {
    descriptor_ = -1;
    std::error_code error;
    // If the folder cannot be opened, error is set and the loop runs zero times, which counts as
    // not found.
    for (const fs::directory_entry& entry : fs::directory_iterator(DescriptorFolder, error)) {
        if (TargetOf(entry.path()) != path_) continue;
        descriptor_ = std::stoi(entry.path().filename().string());
        return true;
    }
    return false;
}

bool TFileProgress::Offset(std::uint64_t& offset) {
    if (!StillOpenOnFile() && !FindDescriptor()) return false;
    std::ifstream info(DescriptorInfoFolder + std::to_string(descriptor_));
    std::string field;
    // Words are read in pairs of name and value until "pos:" turns up; a descriptor closed by now
    // gives no words, hence false.
    while (info >> field)
        if (field == PositionField) return bool(info >> offset);
    return false;
}

std::string ProgressFrame(std::uint64_t done, std::uint64_t total, double seconds) {
    done = std::min(done, total);
    // Division rounds down, so 100% shows only at the end: 7999999 of 8000000 bytes gives 99% and
    // 19 cells. An empty file counts as complete, which also avoids dividing by zero.
    const int percent = total ? int(done * Percent / total) : Percent;
    const int cells = total ? int(done * BarCells / total) : BarCells;
    std::string frame = "[" + std::string(std::size_t(cells), DoneCell) +
                        std::string(std::size_t(BarCells - cells), ToDoCell) + "]";
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %3d%%  %5.1f of %.1f MB", percent,
                  double(done) / BytesPerMegabyte, double(total) / BytesPerMegabyte);
    frame += numbers;
    // Keeps a zero or tiny time out of the division below.
    if (seconds >= ShortestTimeForARate) {
        std::snprintf(numbers, sizeof numbers, "  %6.1f MB/s",
                      double(done) / BytesPerMegabyte / seconds);
        frame += numbers;
    }
    return frame;
}
