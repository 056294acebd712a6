// A modal dialog while it runs, as a backend sees it: its template and live controls to read,
// and the things a person can do to it. The actions go through the dialog's procedure exactly as
// a person's would (WM_COMMAND with the control's id and notification), so the headless scripts
// and the desktop's widgets drive the same code.
//
// Each action returns false, doing nothing, when the dialog has ended or the control is not of
// a kind that takes it.
#pragma once

#include "platform/user/resources.h"
#include "platform/user/user.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::user {

class DialogSession {
  public:
    DialogSession(HWND dialog, std::string name, DialogTemplate dialogTemplate);
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    HWND Dialog() const { return dialog_; }
    HWND Owner() const;
    const std::string& TemplateName() const { return name_; } // its resource key
    // The geometry (dialog units), kinds and first texts of the controls.
    const DialogTemplate& Template() const { return template_; }
    const DialogControlTemplate* Control(int id) const; // null when there is none

    bool Ended() const { return ended_; }
    int Result() const { return result_; }

    // What the controls show now.
    std::string Caption() const;
    HWND Item(int id) const;
    std::string Text(int id) const;
    std::vector<std::string> Items(int id) const; // a list box's, top first
    int Selection(int id) const;                  // a list box's; -1 when none
    int TextLimit(int id) const;                  // an edit field's; 0 when not one

    // The edit field's text becomes text, cut at its limit, as if typed over it (EN_CHANGE).
    bool Type(int id, std::string_view text);
    // Selects a list box item (LBN_SELCHANGE); by text, an exact match first, else ignoring case.
    bool Select(int id, int index);
    bool Select(int id, std::string_view item);
    // Selects the item and double-clicks it (LBN_SELCHANGE, then LBN_DBLCLK).
    bool DoubleClick(int id, int index);
    bool DoubleClick(int id, std::string_view item);
    bool Press(int id); // a push button (BN_CLICKED)
    bool Enter();       // the default push button, IDOK when there is none
    bool Escape();      // IDCANCEL
    bool Close();       // the system menu's Close: WM_CLOSE

  private:
    friend BOOL(::EndDialog)(HWND dialog, int result);
    friend int(::DialogBoxParam)(HINSTANCE, const char*, HWND, DLGPROC, LPARAM);
    void End(int result);

    bool Running() const;
    int IndexOf(int id, std::string_view item) const;
    bool Command(int id, WORD notification) const;

    HWND dialog_;
    std::string name_;
    DialogTemplate template_;
    bool ended_ = false;
    int result_ = IDCANCEL;
};

} // namespace platform::user
