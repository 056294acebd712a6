// The window object: a top-level window and the C++ object behind it. The object holds the HWND,
// completes the window class through FillWindowClass before the class is registered, paints
// through PaintWindow between BeginPaint and EndPaint, and calls the handler bound to the number
// of each menu command.
#pragma once

#include "platform/win16.h"

#include <functional>
#include <map>
#include <string>

class TWindow {
  public:
    // A top-level overlapped window with caption, system menu, sizing border and minimise and
    // maximise boxes, at the system's default place and size. Nothing is made on screen until
    // Create: the hooks of a derived class cannot be called from here.
    TWindow(TWindow* parent, const char* title);
    virtual ~TWindow(); // destroys the window when it still exists
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Registers the window class on first use and makes the window; false when that fails.
    bool Create();
    void Show(int showCommand);

    HWND Handle() const { return hwnd_; } // 0 before Create and after the window is destroyed
    TWindow* Parent() const { return parent_; }
    const std::string& Title() const { return title_; }
    // One class per C++ class, so that each class's FillWindowClass is the one that counts.
    std::string ClassName() const;

    // The window's destruction ends the application's message loop.
    void SetEndsApplication(bool ends) { endsApplication_ = ends; }

  protected:
    using TCommandHandler = std::function<void()>;

    // Completes the class record. The library has filled in class styles CS_HREDRAW and
    // CS_VREDRAW, the arrow cursor, no extra bytes, the window procedure and the class name;
    // a derived class calls this first, then sets its own fields.
    virtual void FillWindowClass(WNDCLASS& windowClass);
    // WM_PAINT, between BeginPaint (which erased with the class brush) and EndPaint.
    virtual void PaintWindow(HDC paintDC, PAINTSTRUCT& paint);
    // WM_DROPFILES, for a window that called DragAcceptFiles; the drop is the handler's to free
    // with DragFinish. The library's own frees it.
    virtual void FilesDropped(HDROP drop);

    // What the person does with the keys and the pointer (WM_KEYDOWN, WM_MOUSEWHEEL,
    // WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP); false leaves the message to DefWindowProc.
    virtual bool PersonInput(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
        return false;
    }

    // Menu command number to handler; a number without a handler does nothing.
    void BindCommand(UINT number, TCommandHandler handler);

  private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void MenuCommand(UINT number);
    void Destroyed();

    HWND hwnd_;
    TWindow* parent_;
    std::string title_;
    DWORD style_;
    std::map<UINT, TCommandHandler> commands_;
    bool endsApplication_ = false;
};
