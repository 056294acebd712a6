/*
 * Writes a surface as a PNG with libpng's simplified interface. WritePngAtomically refuses an
 * empty picture, then hands WritePng to WriteFileAtomically, which supplies the open file;
 * WritePng's result tells it whether the picture was written.
 */
#include "tools/lumivex-convert/png_file.h"

#include "tools/lumivex-convert/atomic_file.h"

#include <cstdio>
#include <png.h>
#include <vector>

namespace {

// Must agree with PNG_FORMAT_RGB, as it also sets the row stride.
constexpr int BytesPerPixel = 3;

std::vector<png_byte> RgbBytes(const platform::Surface& picture) {
    std::vector<png_byte> bytes;
    bytes.reserve(picture.pixels.size() * BytesPerPixel);
    for (platform::Pixel p : picture.pixels) {
        // The casts keep the low 8 bits: 0xFF8040 becomes FF, 80, 40, in the order red, green,
        // blue.
        bytes.push_back(png_byte(p >> 16));
        bytes.push_back(png_byte(p >> 8));
        bytes.push_back(png_byte(p));
    }
    return bytes;
}

bool WritePng(const platform::Surface& picture, std::FILE* file) {
    // libpng requires the structure zeroed and its version set before the call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes = RgbBytes(picture);
    bool written = png_image_write_to_stdio(&image, file, 0, bytes.data(),
                                            picture.width * BytesPerPixel, nullptr) != 0;
    png_image_free(&image);
    return written;
}

} // namespace

bool WritePngAtomically(const platform::Surface& picture, const std::string& path) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    return WriteFileAtomically(path, [&](std::FILE* file) { return WritePng(picture, file); });
}
