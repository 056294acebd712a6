// What backends and tests may read of USER's state, beyond the Windows calls. The application
// never includes this: what a program sets up is in program.h.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/user/backend.h"
#include "platform/user/resources.h"
#include "platform/user/user.h"

#include <vector>

namespace platform::user {

// The window's pixels, which are what its screen shows; null for a window without pixels
// (dialogs and their controls). Settled: the drawing queued so far is in them.
const Surface* WindowPixels(HWND window);

// The program's main window: the oldest live top-level window; 0 when there is none.
HWND MainWindow();

// The picture of an icon that LoadIcon gave; null for a bad handle.
const IconImage* FindIcon(HICON icon);

CursorShape ShapeOfCursor(HCURSOR cursor);

// The window takes files dropped on it (DragAcceptFiles): a backend lets a drop land there.
bool AcceptsDroppedFiles(HWND window);

// The buttons of a message box of this type, left to right, and the one it has as default (the
// first unless MB_DEFBUTTON2 or MB_DEFBUTTON3 moves it).
std::vector<int> MessageBoxButtons(UINT type);
int DefaultMessageBoxButton(UINT type);

// The bitmap the clipboard owns now; 0 when it is empty.
HBITMAP ClipboardBitmap();

// Moves GetTickCount's clock on (the headless backend's scripts: a long run without the wait).
void AdvanceTicks(DWORD milliseconds);

// A fresh start, for the next test: every window goes (no messages are sent), with its DCs and
// menu; the message queue, the quit request and the clipboard are emptied (its bitmap freed);
// the cursor is the arrow and nobody has the capture. Classes and resources stay registered.
void ResetState();

} // namespace platform::user
