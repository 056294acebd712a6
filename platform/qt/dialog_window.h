// A modal dialog as a real Qt dialog, built from its template in dialog units of the system font:
// static texts, edit fields, list boxes, push buttons and icons. Whatever the person does goes
// to the dialog's session (DialogSession), exactly as a headless script would; what the dialog's
// program changes comes back through Refresh.
//
// Keyboard: Tab and Shift+Tab through the controls with WS_TABSTOP in template order; Enter for
// the focused push button, else the default one; Esc for Cancel; Alt and a label's & letter
// for the control that follows the label.
#pragma once

#include "platform/qt/dialog_units.h"
#include "platform/user/dialog_session.h"

#include <QDialog>
#include <vector>

namespace platform::desktop {

class DesktopDialog : public QDialog {
  public:
    DesktopDialog(user::DialogSession& session, QWidget* owner);

    user::DialogSession& Session() { return session_; }
    const DialogUnits& Units() const { return units_; }

    // Shows the dialog and lets the person use it until the session ends.
    void Run();
    // The control (or, for the dialog's own handle, the caption) shows what USER holds now.
    void Refresh(HWND changed);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    struct Control {
        const user::DialogControlTemplate* source;
        QWidget* widget;
        bool hasBuddy = false; // a label whose & letter moves the focus
        // USER finds a control by its id, so of several with one id (the -1 of static texts)
        // only the first can be read or changed; the others keep their template's text.
        bool addressable = true;
    };

    QWidget* MakeControl(const user::DialogControlTemplate& source);
    void ConnectActions(const user::DialogControlTemplate& source, QWidget* widget);
    void SetUpMnemonics();
    void SetUpFocus();
    void PlaceOver(QWidget* owner);
    Control* Find(int id);
    void RefreshControl(Control& control);
    // The dialog ends when its session has; true then.
    bool EndIfOver();
    // After an action on the control: the dialog ends, or the control shows what the action
    // left in it.
    void AfterAction(int id);

    user::DialogSession& session_;
    DialogUnits units_;
    std::vector<Control> controls_;
};

} // namespace platform::desktop
