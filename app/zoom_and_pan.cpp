// Zoom and pan: each change of the view draws the shown DXF again, read afresh, in the new view;
// Home draws it in its own view (the header's, or the fitted one).
#include "app/viewer_window.h"
#include "dxf/draw_session.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double ZoomPerNotch = 1.25;

} // namespace

void TViewerWindow::NoteShownDxf() {
    // Declined, the window keeps what it showed; not opened, it shows nothing.
    if (Outcome == TCommandOutcome::NotOverwritten) return;
    if (Outcome == TCommandOutcome::CannotOpen)
        ShownDxf.clear();
    else
        ShownDxf = FileName;
}

void TViewerWindow::DrawAgain() {
    std::snprintf(FileName, sizeof FileName, "%s", ShownDxf.c_str());
    Outcome = TCommandOutcome::Done;
    DrawDxfKeepingSvg(false);
    NoteShownDxf();
    CaptureBacking();
}

bool TViewerWindow::PersonInput(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ShownDxf.empty()) return false;
    const POINT at{std::int16_t(GET_X_LPARAM(lParam)), std::int16_t(GET_Y_LPARAM(lParam))};
    const POINT shift{std::int16_t(at.x - dragFrom_.x), std::int16_t(at.y - dragFrom_.y)};
    switch (message) {
    case WM_MOUSEWHEEL:
        Zoom(at.x, at.y, GET_WHEEL_DELTA_WPARAM(wParam));
        return true;
    case WM_LBUTTONDOWN:
        dragging_ = true;
        dragFrom_ = at;
        return true;
    case WM_MOUSEMOVE:
        // The picture follows the pointer; it is drawn again when the button comes up.
        if (!dragging_ || !(wParam & MK_LBUTTON)) return false;
        dragShift_ = shift;
        InvalidateRect(Handle(), nullptr, TRUE);
        return true;
    case WM_LBUTTONUP:
        if (!dragging_) return false;
        dragging_ = false;
        dragShift_ = POINT{};
        if (shift.x == 0 && shift.y == 0) {
            InvalidateRect(Handle(), nullptr, TRUE);
            return true;
        }
        ChosenView = Panned(RunView, shift.x, shift.y);
        DrawAgain();
        return true;
    case WM_KEYDOWN:
        if (wParam != VK_HOME || !ChosenView) return false;
        ChosenView.reset();
        DrawAgain();
        return true;
    default:
        return false;
    }
}

void TViewerWindow::Zoom(int x, int y, int wheelDelta) {
    // Notches turned while the picture was drawn are taken together: one drawing for them all.
    MSG more;
    while (PeekMessage(&more, Handle(), WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE)) {
        wheelDelta += GET_WHEEL_DELTA_WPARAM(more.wParam);
        x = GET_X_LPARAM(more.lParam);
        y = GET_Y_LPARAM(more.lParam);
    }
    if (wheelDelta == 0) return;
    const double factor = std::pow(ZoomPerNotch, double(wheelDelta) / WHEEL_DELTA);
    ChosenView = ZoomedAbout(RunView, x, y, factor);
    DrawAgain();
}
