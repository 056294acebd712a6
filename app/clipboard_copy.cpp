#include "app/viewer_window.h"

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
        // dropped.
        if (OpenClipboard(hwnd)) {
            EmptyClipboard();
            SetClipboardData(CF_BITMAP, bitmap);
            CloseClipboard();
            handedOver = true;
        }
    }
    DeleteDC(memory);
    if (bitmap && !handedOver) DeleteObject(bitmap); // only now is it out of the memory DC
    ReleaseCapture();
    ReleaseDC(hwnd, WindowDC);
}
