#include "app/viewer_window.h"

void TViewerWindow::CaptureBacking() {
    HWND hwnd = Handle();
    RECT client;
    GetClientRect(hwnd, &client);
    int width = client.right - client.left, height = client.bottom - client.top;
    WindowDC = GetDC(hwnd);
    // Made once, at the size of the first capture: a larger window later keeps only the
    // top-left part of its picture.
    if (!BackingBitmap) BackingBitmap = CreateCompatibleBitmap(WindowDC, width, height);
    HDC memory = CreateCompatibleDC(WindowDC);
    SelectObject(memory, BackingBitmap);
    StretchBlt(memory, 0, 0, width, height, WindowDC, client.left, client.top, client.right,
               client.bottom, SRCCOPY);
    DeleteDC(memory);
    ReleaseDC(hwnd, WindowDC);
    ShowFileInTitle(); // every command ends here, with its Outcome
}
