// The headless backend: a screen without a display, for the tests and the batch converter.
//
// Its user sets the screen, queues what the person will do (menu commands, close requests,
// message box answers, dialog scripts) and reads back what the person would have seen (message
// boxes, dialogs, beeps, cursor and capture changes, the clipboard). The windows' pixels are
// read with platform::user::WindowPixels (platform/user/internals.h).
//
// The screen:
// - A window's caption is CaptionHeight pixels high and its menu bar MenuBarHeight; there are no
//   borders. A maximised window's client area is the work area less those two (less the caption
//   alone for a window without a menu), or exactly the size SetMaximisedClientSize asked for.
// - A window made with CW_USEDEFAULT is three quarters of the work area each way, outside; an
//   explicit size is the outer size. Restoring gives back that size, or the last one a queued
//   resize gave.
//
// The person:
// - Input is taken in the order it was queued. When none is left and the program waits for
//   input, the backend says so and USER closes the top-level windows with WM_CLOSE, so that the
//   program's message loop ends.
// - Each message box takes the next queued answer, or without one its default button (the
//   first: IDOK, IDYES ...; MB_DEFBUTTON2 and MB_DEFBUTTON3 move it). The answer is returned as
//   it was queued.
// - A menu item shows the state USER keeps for it; each time the program sets it is logged.
// - A long run takes no input but looks now and then whether the person wants it stopped
//   (StopRequested). What the person does meanwhile is scripted by the look it happens at: a
//   run script says Esc, a close request, or nothing. A close request is also queued as input
//   at the front, for the program to take once the run has stopped.
// - Each modal dialog takes the next queued script, which drives it as a person would. Without
//   a script the dialog gets Escape; a script that returns with the dialog still open is
//   followed by Escape too.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/user/backend.h"
#include "platform/user/dialog_session.h"
#include "platform/user/user.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::headless {

constexpr int CaptionHeight = 20;
constexpr int MenuBarHeight = 20;
constexpr int DefaultScreenWidth = 1024;
constexpr int DefaultScreenHeight = 768;

// The headless backend's table, and a shorthand for installing it
// (platform::user::InstallBackend), which the tests and the batch converter do at their start.
const user::Backend& HeadlessBackend();
void Install();

// A fresh start for the next test: USER's state (platform::user::ResetState), the logs, the
// queues, the default screen, no echo.
void Reset();

// Forgets what the person saw (message boxes, dialogs, titles, beeps, cursor and capture
// changes) and keeps everything else: a long series of runs in one process (a fuzzer's) keeps no
// growing log.
void ClearLogs();

// The screen
void SetScreenSize(int width, int height); // the work area; forgets an exact maximised size
void SetMaximisedClientSize(int width, int height);

// What the person will do. A null window means the program's main window when the input is
// taken (platform::user::MainWindow).
void QueueMenuCommand(HWND window, UINT command);
void QueueMenuCommand(UINT command);
void QueueClose(HWND window = nullptr);
void QueueResize(HWND window, int clientWidth, int clientHeight);
void QueueUncover(HWND window, RECT area);
void QueueDroppedFiles(HWND window, std::vector<std::string> files);
void QueueKey(HWND window, WPARAM key);
void QueueWheel(HWND window, POINT point, int delta);
// The left button pressed at from, the pointer moved to to with it, and released there.
void QueueDrag(HWND window, POINT from, POINT to);

// During a run
enum class RunInput { Nothing, Escape, Close };
using RunScript = std::function<RunInput()>;
// The script runs at the look-th look from now (1: the next), after the scripts queued before it
// have run. It may read the screen and move the clock on (AdvanceClock).
void QueueRunScript(int look, RunScript script);
int StopLooks(); // the looks taken since Reset
// Moves GetTickCount on, so that a test need not wait for a run to take long.
void AdvanceClock(DWORD milliseconds);

// Message boxes
void QueueMessageBoxAnswer(int answer);
struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style = 0;
    int answer = 0;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
// Writes each box to standard error as one line, "CAPTION: TEXT", or "TEXT" without a caption.
void SetMessageBoxEcho(bool on);

// Dialogs
using DialogDriver = user::DialogSession;
using DialogScript = std::function<void(DialogDriver&)>;
void QueueDialogScript(DialogScript script);
struct DialogRecord {
    std::string name; // the template's resource key ("ABOUT", "#32512")
    std::string caption;
    int result = 0;
};
const std::vector<DialogRecord>& Dialogs();

// Menu items whose state the program set (CheckMenuItem), in order, as the screen was told.
struct MenuItemRecord {
    HMENU menu; // the menu bar or pop-up that holds the item
    int position = 0;
    UINT command = 0;
    UINT state = 0; // GetMenuState's answer at the time: MF_CHECKED or MF_UNCHECKED
};
const std::vector<MenuItemRecord>& MenuItemChanges();

// What else the person saw
const std::vector<std::string>& TitleChanges(); // SetWindowText's, of every top-level window
const std::vector<UINT>& Beeps();               // MessageBeep's arguments
const std::vector<user::CursorShape>& CursorChanges();
const std::vector<HWND>& CaptureChanges(); // null: released
// The clipboard's bitmap as it was handed over at CloseClipboard; null when it is empty.
const Surface* ClipboardPixels();
int ClipboardSetCount(); // how many times a bitmap was put there
// The SVG picture handed over beside it; null when there is none.
const std::string* ClipboardSvg();

} // namespace platform::headless
