// The input loaded and played as a metafile, on a bitmap and on the window, and dumped.
#include "platform/gdi/metafile_dump.h"
#include "tests/fuzz/fuzz_window.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Window();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TFuzzWindow& window = fuzz::Window();
    std::string path = fuzz::WriteInput("input.wmf", data, size);
    HMETAFILE metafile = GetMetaFile(path.c_str());
    if (metafile) {
        HDC dc = GetDC(window.Hwnd);
        PlayMetaFile(dc, metafile);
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
