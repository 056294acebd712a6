#include "app/viewer_window.h"

void TViewerWindow::PlayMetafile() {
    HWND hwnd = Handle();
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    SetCapture(hwnd);
    MetafileDC = GetDC(hwnd);
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(MetafileDC, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
    MetafileHandle = GetMetaFile(FileName);
    if (MetafileHandle) {
        // No mapping is set: the records land at the pixels they were recorded at.
        PlayMetaFile(MetafileDC, MetafileHandle);
        DeleteMetaFile(MetafileHandle);
    } else {
        ReportOutcome(Outcome, TCommandOutcome::UnreadableMetafile);
    }
    SetCursor(previous);
    MessageBeep(EndBeep);
    ReleaseCapture();
    ReleaseDC(hwnd, MetafileDC);
}
