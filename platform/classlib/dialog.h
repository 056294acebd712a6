// The dialog object: a modal dialog run from a named template with its parent window as owner.
#pragma once

#include "platform/classlib/window.h"

#include <string>

class TDialog {
  public:
    // The template by name ("ABOUT", ignoring case) or by number (MAKEINTRESOURCE(n)).
    TDialog(TWindow* parent, const char* templateName);
    virtual ~TDialog() = default;
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;

    // Runs the dialog until it ends; returns its result (IDOK, IDCANCEL ...), -1 when the
    // template is missing.
    int Execute();

  protected:
    HWND Handle() const { return hwnd_; } // while the dialog runs
    TWindow* Parent() const { return parent_; }

    // WM_INITDIALOG: the controls exist.
    virtual void SetupWindow();
    // A control's command. The default takes OK to Ok and Cancel (also Esc and Close) to Cancel.
    virtual void ControlCommand(int id, WORD notification);
    virtual void Ok();     // ends the dialog with IDOK
    virtual void Cancel(); // ends the dialog with IDCANCEL
    void End(int result);

  private:
    static BOOL Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    TWindow* parent_;
    std::string templateKey_;
    HWND hwnd_;
};
