/*
 * Turns a view into the six numbers that tie picture pixels to world coordinates, and hands them
 * to the atomic writer as one text.
 */
#include "tools/lumivex-convert/world_file.h"

#include "tools/lumivex-convert/atomic_file.h"

#include <cstdio>
#include <filesystem>

namespace {

std::string Number(double v) {
    char text[32];
    // 17 significant digits read back as the same double; the longest such text has 24 characters.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

} // namespace

std::string WorldFileName(const std::string& picturePath) {
    return std::filesystem::path(picturePath).replace_extension(".pgw").string();
}

std::string WorldFileText(const TView& view) {
    // The map of a pixel's centre is exact: pixel i shows the world x at which MapX gives i.
    const double a = TView::Span(view.WorldLeft, view.WorldRight) / view.ClientWidth;
    const double e = TView::Span(view.WorldTop, view.WorldBottom) / view.ClientHeight;
    // With WorldLeft 100, ClientLeft 10 and a = 0.5, c is 95, so pixel 10 falls on 95 + 10 * 0.5 =
    // 100.
    const double c = view.WorldLeft - view.ClientLeft * a;
    const double f = view.WorldTop - view.ClientTop * e;
    return Number(a) + "\n0\n0\n" + Number(e) + "\n" + Number(c) + "\n" + Number(f) + "\n";
}

bool WriteWorldFile(const TView& view, const std::string& path) {
    const std::string text = WorldFileText(view);
    return WriteFileAtomically(path, [&](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
}
