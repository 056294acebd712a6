#include "tools/lumivex-convert/png_file.h"

#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int BytesPerPixel = 3;
constexpr const char* TemporarySuffix = ".XXXXXX";
constexpr mode_t PictureMode = 0644;

std::vector<png_byte> RgbBytes(const platform::Surface& picture) {
    std::vector<png_byte> bytes;
    bytes.reserve(picture.pixels.size() * BytesPerPixel);
    for (platform::Pixel p : picture.pixels) {
        bytes.push_back(png_byte(p >> 16));
        bytes.push_back(png_byte(p >> 8));
        bytes.push_back(png_byte(p));
    }
    return bytes;
}

bool WritePng(const platform::Surface& picture, std::FILE* file) {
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
    std::string temporary = path + TemporarySuffix;
    int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return false;
    fchmod(descriptor, PictureMode); // mkstemp makes the file private; a picture is not
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        unlink(temporary.c_str());
        return false;
    }
    bool written = WritePng(picture, file);
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
