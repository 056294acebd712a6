// Helpers shared by the metafile tests: a scratch directory, metafiles built byte by byte, and
// bitmaps to draw on and compare.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace metafile_test {

namespace fs = std::filesystem;

// A fresh directory for each test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "lumivex-wmf-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(path_.empty());
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }
    // The names in the directory, to see that no temporary file is left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path path_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A metafile written by hand, field by field, independent of the code under test.
class WmfBytes {
  public:
    explicit WmfBytes(std::uint16_t objects = 4) : objects_(objects) {}

    // A record whose size field tells the truth.
    WmfBytes& Record(std::uint16_t function, std::initializer_list<std::uint16_t> params) {
        return Raw(std::uint32_t(3 + params.size()), function, params);
    }
    // A record with any size field at all.
    WmfBytes& Raw(std::uint32_t sizeWords, std::uint16_t function,
                  std::initializer_list<std::uint16_t> params) {
        Put32(records_, sizeWords);
        Put16(records_, function);
        for (std::uint16_t w : params)
            Put16(records_, w);
        maxRecord_ = std::max(maxRecord_, sizeWords);
        return *this;
    }
    WmfBytes& Words(const std::vector<std::uint16_t>& words) {
        for (std::uint16_t w : words)
            Put16(records_, w);
        return *this;
    }
    WmfBytes& Eof() { return Record(0x0000, {}); }

    // The whole file: header (with the size of what was added) and records.
    std::vector<std::uint8_t> File(std::uint16_t type = 1, std::uint16_t version = 0x0300) const {
        std::vector<std::uint8_t> out;
        Put16(out, type);
        Put16(out, 9);
        Put16(out, version);
        Put32(out, std::uint32_t(9 + records_.size() / 2));
        Put16(out, objects_);
        // A record that lies about its size must not make the header lie too.
        Put32(out, std::min(maxRecord_, std::uint32_t(records_.size() / 2)));
        Put16(out, 0);
        out.insert(out.end(), records_.begin(), records_.end());
        return out;
    }
    // The same behind a placeable header with the box (0, 0, width, height). countPlaceable
    // makes the standard header's size count the placeable header too, as some writers do.
    std::vector<std::uint8_t> PlaceableFile(std::int16_t width = 100, std::int16_t height = 100,
                                            bool countPlaceable = false) const {
        std::vector<std::uint8_t> out;
        Put32(out, 0x9AC6CDD7);
        for (std::uint16_t w : std::initializer_list<std::uint16_t>{
                 0, 0, 0, std::uint16_t(width), std::uint16_t(height), 96, 0, 0})
            Put16(out, w);
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i < out.size(); i += 2)
            sum ^= std::uint16_t(out[i] | out[i + 1] << 8);
        Put16(out, sum);
        std::vector<std::uint8_t> rest = File();
        if (countPlaceable) {
            std::uint32_t words = std::uint32_t(rest[6] | rest[7] << 8 | rest[8] << 16 |
                                                std::uint32_t(rest[9]) << 24) +
                                  11;
            for (int i = 0; i < 4; ++i)
                rest[6 + std::size_t(i)] = std::uint8_t(words >> (8 * i));
        }
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

    static void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    }
    static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
        Put16(out, std::uint16_t(v));
        Put16(out, std::uint16_t(v >> 16));
    }

  private:
    std::uint16_t objects_;
    std::vector<std::uint8_t> records_;
    std::uint32_t maxRecord_ = 0;
};

// Record functions, spelled out here so the tests do not lean on the code's own table.
constexpr std::uint16_t kSelectObject = 0x012D, kDeleteObject = 0x01F0, kMoveTo = 0x0214,
                        kLineTo = 0x0213, kPolygon = 0x0324, kPolyline = 0x0325,
                        kCreatePen = 0x02FA, kCreateBrush = 0x02FC, kCreateFont = 0x02FB,
                        kSetBkMode = 0x0102;

// A black bitmap in a memory DC.
class Canvas {
  public:
    Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        bitmap_ = CreateCompatibleBitmap(dc_, width, height);
        SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    // Settled: whatever was drawn is in it.
    const platform::Surface& surface() const {
        const platform::Surface& s = platform::gdi::FindBitmap(bitmap_)->surface;
        s.Settle();
        return s;
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

  private:
    HDC dc_;
    HBITMAP bitmap_;
};

} // namespace metafile_test
