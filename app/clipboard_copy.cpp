#include "app/viewer_window.h"
#include "dxf/draw_session.h"
#include "render/svg_target.h"

#include <fstream>
#include <iterator>

namespace {

bool SameView(const TView& a, const TView& b) {
    return a.ClientLeft == b.ClientLeft && a.ClientTop == b.ClientTop &&
           a.ClientWidth == b.ClientWidth && a.ClientHeight == b.ClientHeight &&
           a.WorldLeft == b.WorldLeft && a.WorldRight == b.WorldRight && a.WorldTop == b.WorldTop &&
           a.WorldBottom == b.WorldBottom;
}

} // namespace

// A run that never began its picture left the window as it was, and the picture kept for it.
void TViewerWindow::DrawDxfKeepingSvg(bool toMetafile) {
    if (!KeepPictureSvg || Svg) {
        DrawDxfFile(*this, toMetafile);
        return;
    }
    TSvgTarget svg;
    svg.OpenInMemory(PictureSvgLimit);
    Svg = &svg;
    DrawDxfFile(*this, toMetafile);
    Svg = nullptr;
    if (!svg.Started()) return;
    PictureSvg = svg.Commit() ? svg.TakeText() : std::string();
    PictureSvgView = RunView;
}

void TViewerWindow::KeepPictureSvgFile(const std::string& path) {
    std::string().swap(PictureSvg);
    if (!KeepPictureSvg || path.empty()) return;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || std::size_t(in.tellg()) > PictureSvgLimit) return;
    in.seekg(0);
    PictureSvg.assign(std::istreambuf_iterator<char>(in), {});
    PictureSvgView = RunView;
}

void TViewerWindow::CopyToClipboard() {
    HWND hwnd = Handle();
    SetCapture(hwnd);
    WindowDC = GetDC(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    int width = client.right - client.left, height = client.bottom - client.top;
    HDC memory = CreateCompatibleDC(WindowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(WindowDC, width, height);
    bool handedOver = false;
    if (bitmap) {
        SelectObject(memory, bitmap);
        StretchBlt(memory, 0, 0, width, height, WindowDC, client.left, client.top, client.right,
                   client.bottom, SRCCOPY);
        // The clipboard owns the bitmap from here on; when it cannot be opened the copy is
        // dropped. The drawing's SVG goes beside it while the window shows what it was made
        // for: a later run in another view has left it behind.
        if (OpenClipboard(hwnd)) {
            EmptyClipboard();
            SetClipboardData(CF_BITMAP, bitmap);
            if (!PictureSvg.empty() && SameView(PictureSvgView, RunView))
                SetClipboardSvg(PictureSvg.data(), PictureSvg.size());
            CloseClipboard();
            handedOver = true;
        }
    }
    DeleteDC(memory);
    if (bitmap && !handedOver) DeleteObject(bitmap); // only now is it out of the memory DC
    ReleaseCapture();
    ReleaseDC(hwnd, WindowDC);
}
