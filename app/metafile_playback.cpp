#include "app/viewer_window.h"
#include "render/metafile_text.h"

namespace {

// Read afresh for every playing, as a DXF run reads it.
TStrokeFont textFont;

} // namespace

void TViewerWindow::PlayMetafile() {
    std::string().swap(PictureSvg); // the window shows something else from now on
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
        // No mapping is set: the records land at the pixels they were recorded at. Their texts
        // are drawn with the stroke font (the player's boxes when there is none).
        LoadFont(textFont);
        UseMetafileTextFont(&textFont);
        SetMetafileTextPainter(PaintMetafileText);
        PlayMetaFile(MetafileDC, MetafileHandle);
        SetMetafileTextPainter(nullptr);
        UseMetafileTextFont(nullptr);
        DeleteMetaFile(MetafileHandle);
    } else {
        ReportOutcome(Outcome, TCommandOutcome::UnreadableMetafile);
    }
    SetCursor(previous);
    MessageBeep(EndBeep);
    ReleaseCapture();
    ReleaseDC(hwnd, MetafileDC);
}
