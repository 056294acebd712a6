/*
 * Ties the menu to the window and paints it from a stored bitmap. The constructor binds each row
 * of CommandTable to its handler, and PaintWindow copies BackingBitmap to the screen without
 * drawing anything anew. The two check-mark commands flip a flag, show it in the menu and write
 * both settings to SettingsFile when there is one.
 */
#include "app/viewer_window.h"

#include "app/command_numbers.h"

namespace {

constexpr const char* MenuName = "MENU";
constexpr const char* IconName = "ICONE";

struct TCommandEntry {
    UINT Number;
    // The table stands outside the class, so a handler has to be public, take nothing and return
    // nothing.
    void (TViewerWindow::*Handler)();
};

const TCommandEntry CommandTable[] = {
    {CmDrawDxf, &TViewerWindow::DoDrawDxf},
    {CmPlayMetafile, &TViewerWindow::DoPlayMetafile},
    {CmDxfToMetafile, &TViewerWindow::DoDxfToMetafile},
    {CmAbout, &TViewerWindow::DoAbout},
    {CmQuit, &TViewerWindow::DoQuit},
    {CmClipboard, &TViewerWindow::DoClipboard},
    {CmFitToDrawing, &TViewerWindow::DoFitToDrawing},
    {CmPortableMetafile, &TViewerWindow::DoPortableMetafile},
    {CmDxfToSvg, &TViewerWindow::DoDxfToSvg},
};

} // namespace

TViewerWindow::TViewerWindow(TWindow* parent, const char* title) : TWindow(parent, title) {
    // Null means nothing captured yet: PaintWindow, CaptureBacking and the destructor all test for
    // it.
    BackingBitmap = nullptr;
    dragFrom_ = dragShift_ = POINT{};
    for (const TCommandEntry& entry : CommandTable)
        BindCommand(entry.Number, [this, handler = entry.Handler] { (this->*handler)(); });
}

TViewerWindow::~TViewerWindow() {
    if (BackingBitmap) DeleteObject(BackingBitmap);
}

// The base class fills the structure first, so that the three fields set here have the last word.
void TViewerWindow::FillWindowClass(WNDCLASS& windowClass) {
    TWindow::FillWindowClass(windowClass);
    windowClass.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = MenuName;
    windowClass.hIcon = LoadIcon(windowClass.hInstance, IconName);
}

void TViewerWindow::PaintWindow(HDC paintDC, PAINTSTRUCT&) {
    if (!BackingBitmap) return; // the class's black background shows
    RECT client;
    GetClientRect(Handle(), &client);
    int width = client.right - client.left, height = client.bottom - client.top;
    HDC memory = CreateCompatibleDC(paintDC);
    // The DC's own bitmap is put back before DeleteDC, which leaves BackingBitmap free to be
    // selected by the next paint or capture, or deleted.
    HGDIOBJ old = SelectObject(memory, BackingBitmap);
    // During a drag the whole picture is shifted: with dragShift_ at (30, -10) its top-left pixel
    // lands 30 to the right and 10 above the client area, where it is cut off.
    BitBlt(paintDC, dragShift_.x, dragShift_.y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Needs a created window, because the check marks go to the menu of Handle(). It writes no file,
// so settings just read are not saved again.
void TViewerWindow::ApplySettings(const TSettings& settings) {
    FitToDrawing = settings.FitToDrawing;
    PortableMetafile = settings.PortableMetafile;
    ShowFitToDrawing();
    ShowPortableMetafile();
}

TSettings TViewerWindow::CurrentSettings() const {
    return TSettings{.FitToDrawing = FitToDrawing, .PortableMetafile = PortableMetafile};
}

void TViewerWindow::ShowFitToDrawing() {
    CheckMenuItem(GetMenu(Handle()), CmFitToDrawing, FitToDrawing ? MF_CHECKED : MF_UNCHECKED);
}

// A settings file that cannot be written costs only the memory of the choice, so nobody is told.
void TViewerWindow::DoFitToDrawing() {
    // The picture on the window is not redrawn here; only the flag, its mark and the file change.
    FitToDrawing = !FitToDrawing;
    ShowFitToDrawing();
    if (!SettingsFile.empty()) WriteSettings(SettingsFile, CurrentSettings());
}

void TViewerWindow::ShowPortableMetafile() {
    CheckMenuItem(GetMenu(Handle()), CmPortableMetafile,
                  PortableMetafile ? MF_CHECKED : MF_UNCHECKED);
}

// Remembered as "Fit to Drawing" is.
void TViewerWindow::DoPortableMetafile() {
    PortableMetafile = !PortableMetafile;
    ShowPortableMetafile();
    // Both settings go out together, so changing one keeps the other as the window has it.
    if (!SettingsFile.empty()) WriteSettings(SettingsFile, CurrentSettings());
}
