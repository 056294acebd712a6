// USER: windows, the message queue, painting, menus, dialogs, message boxes, cursors, capture,
// clipboard, and the end of the process.
//
// Everything a person sees or does goes through the backend the program installed at its start
// (platform/user/program.h, backend.h).
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

using LONG_PTR = std::intptr_t;

constexpr DWORD MAKELONG(WORD low, WORD high) {
    return DWORD(low) | (DWORD(high) << 16);
}

// Resource names are strings, or small numbers passed as MAKEINTRESOURCE(n); a string "#n" names
// the same resource as the number n.
inline const char* MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<const char*>(std::uintptr_t(id));
}
inline bool IS_INTRESOURCE(const char* name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100; // wParam: the key (VK_...)
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
// The pointer's messages carry its client coordinates in lParam, MAKELONG(x, y) as signed 16-bit
// values, and MK_LBUTTON in wParam while the left button is down. WM_MOUSEWHEEL has the turn in
// the high word of wParam, WHEEL_DELTA a notch, positive away from the person.
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_DROPFILES = 0x0233; // wParam: the HDROP's handle value
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr int WHEEL_DELTA = 120;

constexpr int GET_X_LPARAM(LPARAM lParam) {
    return std::int16_t(LOWORD(DWORD(lParam)));
}
constexpr int GET_Y_LPARAM(LPARAM lParam) {
    return std::int16_t(HIWORD(DWORD(lParam)));
}
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM wParam) {
    return std::int16_t(HIWORD(DWORD(wParam)));
}

// Keys
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_HOME = 0x24;

// WM_SIZE: wParam is one of these, lParam MAKELONG(client width, client height).
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND: the system menu's Close (and Alt+F4).
constexpr WPARAM SC_CLOSE = 0xF060;

// WM_COMMAND carries MAKELONG(command or control id, notification code) in wParam and the
// control's handle value in lParam; a menu command has notification 0 and lParam 0.

struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// Returns TRUE for a message it handled; the dialog's default handling takes the others.
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// WM_CREATE's lParam points at this; lpCreateParams is CreateWindow's last argument.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
};

// Class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD DS_MODALFRAME = 0x00000080;
// Control styles
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int CW_USEDEFAULT = int(0x80000000u);

// ShowWindow commands
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;

// Class names ignore case. Registering a name that is already registered fails.
BOOL RegisterClass(const WNDCLASS* windowClass);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* windowClass);
// Sends WM_CREATE (a CREATESTRUCT in lParam); a window procedure that answers -1 makes the call
// fail with 0. Without a menu handle the class's menu resource is loaded. A top-level window's
// size is its outer size, caption and menu bar included; CW_USEDEFAULT leaves it to the screen.
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window, then to its children; frees its DCs and menu, and the capture.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
HWND GetParent(HWND window);
// SW_SHOWMAXIMIZED makes the client area the screen's work area less caption and menu bar.
// A change of client size keeps the pixels from the top-left corner, sends WM_SIZE and makes the
// window need painting (all of it with CS_HREDRAW or CS_VREDRAW, else the new strips). Returns
// whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT at once when part of the window needs painting.
BOOL UpdateWindow(HWND window);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase); // null rect: the whole client area
BOOL ValidateRect(HWND window, const RECT* rect);               // null rect: the whole client area
// Client rectangle: left and top are 0.
BOOL GetClientRect(HWND window, RECT* rect);
int GetWindowText(HWND window, char* text, int size);
int GetWindowTextLength(HWND window);
BOOL SetWindowText(HWND window, const char* text);

constexpr int GWL_STYLE = -16;
constexpr int GWL_ID = -12;
constexpr int GWLP_USERDATA = -21;
LONG GetWindowLong(HWND window, int index); // GWL_STYLE, GWL_ID
// A value of the caller's own kept with the window (GWLP_USERDATA); returns the previous one.
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND window, int index);

// The window's own pixel surface: GetDC draws there, and that is what the screen shows.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase = FALSE;
    RECT rcPaint;
};
// Takes the part that needs painting (rcPaint) and validates it, erases it through
// WM_ERASEBKGND when asked (fErase tells whether that was left undone), then lends the DC.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
// Gives the DC back and puts the window's pixels on screen.
void EndPaint(HWND window, const PAINTSTRUCT* paint);

// WM_CLOSE destroys the window; WM_ERASEBKGND fills the part being painted with the class brush
// (wParam is the DC's handle value); WM_PAINT paints nothing but validates; WM_SYSCOMMAND with
// SC_CLOSE sends WM_CLOSE.

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The message queue. GetMessage takes, in this order: posted messages, WM_QUIT (wParam the exit
// code), WM_PAINT for a visible window that needs painting, then waits for the backend's input
// (a menu command becomes WM_COMMAND, a close request WM_CLOSE). It returns FALSE for WM_QUIT.
// When the backend has no more input, WM_CLOSE is posted to every top-level window; if input
// is still wanted after that, GetMessage gives WM_QUIT with code 0, so a loop always ends.
// A window filter takes the window's messages and its children's; first = last = 0 takes all.
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
// As GetMessage, but returns FALSE at once when nothing is waiting.
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg); // no keyboard messages exist: does nothing
LRESULT DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Mouse capture and cursors. The cursor starts as the arrow; SetCursor(0) hides it.
HWND SetCapture(HWND window); // returns the window that had the capture
void ReleaseCapture();
HWND GetCapture();
constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;
HCURSOR LoadCursor(HINSTANCE instance, int id); // the system's cursors; 0 for other ids
HCURSOR SetCursor(HCURSOR cursor);              // returns the cursor it replaced
// An icon of the program's resources, by name (the same handle each time); 0 when there is none.
HICON LoadIcon(HINSTANCE instance, const char* name);

// Message boxes. The buttons are the low four bits of the type; the default is the first button
// unless MB_DEFBUTTON2 or MB_DEFBUTTON3 says otherwise.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// Modal: returns the button the person chose (the backend's answer).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);

// Clipboard. Only one caller at a time has it open; the backend is given the new contents at
// CloseClipboard.
constexpr UINT CF_BITMAP = 2;
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard(); // frees what the clipboard held
// Hands the bitmap over to the clipboard, which owns it from then on (a bitmap it held before is
// freed). 0 when the clipboard is not open or the handle is not a bitmap.
HBITMAP SetClipboardData(UINT format, HBITMAP bitmap);
// Offers an SVG picture beside the bitmap (on the desktop as image/svg+xml): the clipboard keeps
// a copy of the text until it is emptied or given another. FALSE when the clipboard is not open.
BOOL SetClipboardSvg(const char* text, std::size_t size);
BOOL CloseClipboard();

// Menus (from the resource of the class's menu name)
HMENU LoadMenu(HINSTANCE instance, const char* name);
BOOL DestroyMenu(HMENU menu); // with its pop-ups; a window destroys its own menu
HMENU GetMenu(HWND window);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position); // 0xFFFFFFFF for a pop-up
int GetMenuString(HMENU menu, int position, char* text, int size);
// An item is named by its command number (found in the menu or any of its pop-ups, the first in
// order) or, with MF_BYPOSITION, by its position in the menu itself.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr DWORD NoMenuItem = 0xFFFFFFFF; // what the two calls below return for a missing item
// Puts the check mark on (MF_CHECKED) or takes it off an item that sends a command (a pop-up has
// none); returns the mark it had before. The backend is told, so that the screen shows it.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// An item's state: MF_CHECKED or MF_UNCHECKED; a pop-up gives MF_POPUP with its item count in
// bits 8 to 15.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Dialogs, run modally from a template named in the resources (names ignore case). The dialog
// procedure gets WM_INITDIALOG (lParam: DialogBoxParam's value), then WM_COMMAND with
// MAKELONG(control id, notification) while the person uses the controls. Enter means the default
// push button (IDOK when there is none); Esc means IDCANCEL, and so does WM_CLOSE (the system
// menu's Close) unless the procedure handles it. Returns EndDialog's result, -1 when the
// template is missing. A dialog that the backend gives up on ends with IDCANCEL.
int DialogBox(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc,
                   LPARAM param);
BOOL EndDialog(HWND dialog, int result);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
int GetDlgItemText(HWND dialog, int id, char* text, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
int GetDlgCtrlID(HWND control);
// The dialog unit: a quarter of the base width and an eighth of the base height, in pixels.
LONG GetDialogBaseUnits(); // MAKELONG(base width, base height)

// Control messages and notifications. An edit control's limit (EM_LIMITTEXT; 0 restores the
// default) cuts what is typed, not what SetWindowText puts there. A list box with LBS_SORT keeps
// its items sorted ignoring case; list boxes always notify their dialog.
// LB_GETTEXT: wParam the index, lParam a char* buffer of LB_GETTEXTLEN + 1 bytes.
constexpr UINT EM_LIMITTEXT = 0x0415;
constexpr UINT LB_ADDSTRING = 0x0401;
constexpr UINT LB_RESETCONTENT = 0x0405;
constexpr UINT LB_SETCURSEL = 0x0407;
constexpr UINT LB_GETCURSEL = 0x0409;
constexpr UINT LB_GETTEXT = 0x040A;
constexpr UINT LB_GETTEXTLEN = 0x040B;
constexpr UINT LB_GETCOUNT = 0x040C;
constexpr LRESULT LB_ERR = -1;
constexpr WORD BN_CLICKED = 0;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD EN_CHANGE = 0x0300;

// Files dropped on a window (the file manager's drag and drop). A window that accepts them gets
// WM_DROPFILES with the drop, a block of global memory that DragQueryFile reads and DragFinish
// frees; other windows refuse the drop.
using HDROP = HGLOBAL;
void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF the number of files; else copies the index-th full path into buffer
// (size bytes, cut to fit, NUL-terminated) and returns its length, or with a null buffer returns
// the length the path needs, NUL not counted. 0 for a bad drop or index.
constexpr UINT DragQueryFileCount = 0xFFFFFFFFu;
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);
// Long work on the program's one thread (a drawing run) takes no input, but looks now and then
// whether the person wants it stopped: TRUE when Esc was pressed or the window was asked to close
// since the last look. Nothing else is taken; a close request stays queued, to be taken as
// usual once the work has stopped. Cheap enough to call every few milliseconds.
BOOL StopRequested(HWND window);
// Milliseconds since some moment before the program started.
DWORD GetTickCount();

// Ends the process at once with the exit code: no message is processed and no destructor runs.
// Recordings still open are abandoned, so no half-written metafile is left behind.
[[noreturn]] void ExitProcess(UINT exitCode);
