// The input loaded and played as a metafile, on a bitmap and on the window, and dumped. On the
// window its texts are drawn with the stroke font, as the program draws them; on the bitmap, as
// boxes.
#include "platform/gdi/metafile_dump.h"
#include "render/metafile_text.h"
#include "tests/fuzz/fuzz_window.h"

#include <filesystem>

namespace {

TStrokeFont font;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Window();
    std::filesystem::copy_file(LUMIVEX_FONT_FILE, fuzz::ScratchFolder() / "police.dat",
                               std::filesystem::copy_options::overwrite_existing);
    LoadFont(font);
    UseMetafileTextFont(&font);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TFuzzWindow& window = fuzz::Window();
    std::string path = fuzz::WriteInput("input.wmf", data, size);
    HMETAFILE metafile = GetMetaFile(path.c_str());
    if (metafile) {
        HDC dc = GetDC(window.Hwnd);
        SetMetafileTextPainter(PaintMetafileText);
        PlayMetaFile(dc, metafile);
        SetMetafileTextPainter(nullptr);
        ReleaseDC(window.Hwnd, dc);
        HDC memory = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(memory, 64, 48);
        HGDIOBJ old = SelectObject(memory, bitmap);
        PlayMetaFile(memory, metafile);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        DeleteMetaFile(metafile);
    }
    platform::gdi::DumpMetafile(path.c_str());
    fuzz::EndInput();
    return 0;
}
