/*
 * Shows a dialog session as a Qt dialog: widgets are built from the session's template, what the
 * person does goes to the session, and the session's state comes back to the widgets. The session
 * decides: after an action, AfterAction either ends the dialog or refills the control from the
 * session, and Refresh does that refill when the program changes something. Plain Enter, Esc and
 * the frame's close button go to the session too, and EndIfOver leaves the modal loop once the
 * session has ended.
 */
#include "platform/qt/dialog_window.h"

#include "platform/qt/desktop_window.h"
#include "platform/qt/qt_images.h"

#include <algorithm>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace platform::desktop {
namespace {

using user::ControlKind;

bool IsText(ControlKind kind) {
    return kind == ControlKind::LeftText || kind == ControlKind::CentredText;
}

bool IsButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton;
}

bool TakesFocus(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ListBox || IsButton(kind);
}

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A label whose & letter leads nowhere shows its text without the marks, as the system does.
QString WithoutMnemonic(const QString& text) {
    // The character after a mark is copied unseen, so a doubled mark leaves one: "&Name" gives
    // "Name", "A && B" gives "A & B". A mark at the very end has nothing to skip to and stays.
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

QLabel* MakeLabel(ControlKind kind, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Qt::Alignment across = kind == ControlKind::CentredText ? Qt::AlignHCenter : Qt::AlignLeft;
    label->setAlignment(across | Qt::AlignTop);
    return label;
}

void ShowItems(QListWidget& list, const std::vector<std::string>& items, int selection) {
    QStringList texts;
    for (const std::string& item : items)
        texts << FromUtf8(item);
    // The rows are rebuilt only when a text differs, because clearing the list would also lose its
    // scroll position. The caller has blocked the list's signals, so nothing here comes back as a
    // choice by the person.
    bool same = list.count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i)
        same = list.item(i)->text() == texts[i];
    if (!same) {
        list.clear();
        list.addItems(texts);
    }
    if (selection < 0) {
        list.clearSelection();
        list.setCurrentRow(-1);
    } else {
        list.setCurrentRow(selection);
    }
}

} // namespace

// The order of the steps matters. Find runs before its control is appended, so the first control
// with an id becomes addressable and later ones with the same id do not. Mnemonics come before the
// first refresh, which reads hasBuddy to decide whether a label keeps its & marks. The controls
// keep pointers into the template, which must outlive the dialog.
DesktopDialog::DesktopDialog(user::DialogSession& session, QWidget* owner)
    : QDialog(owner), session_(session), units_(DialogUnits::Of(font())) {
    const user::DialogTemplate& source = session.Template();
    setWindowTitle(FromUtf8(session.Caption()));
    setFixedSize(units_.Across(source.rect.width), units_.Down(source.rect.height));
    for (const user::DialogControlTemplate& control : source.controls)
        controls_.push_back({&control, MakeControl(control), false, !Find(control.id)});
    SetUpMnemonics();
    for (Control& control : controls_)
        RefreshControl(control);
    for (Control& control : controls_)
        ConnectActions(*control.source, control.widget);
    SetUpFocus();
    PlaceOver(owner);
}

QWidget* DesktopDialog::MakeControl(const user::DialogControlTemplate& source) {
    QRect place = units_.ToPixels(source.rect);
    QWidget* widget = nullptr;
    switch (source.kind) {
    case ControlKind::LeftText:
    case ControlKind::CentredText:
        widget = MakeLabel(source.kind, this);
        break;
    case ControlKind::Edit:
        widget = new QLineEdit(this);
        break;
    case ControlKind::ListBox:
        widget = new QListWidget(this);
        break;
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(this);
        button->setDefault(source.kind == ControlKind::DefaultPushButton);
        widget = button;
        break;
    }
    case ControlKind::Icon:
        widget = new QLabel(this);
        // An icon is drawn at its own size from the control's corner.
        place.setSize(QSize(user::IconImage::Size, user::IconImage::Size));
        break;
    }
    widget->setGeometry(place);
    return widget;
}

void DesktopDialog::ConnectActions(const user::DialogControlTemplate& source, QWidget* widget) {
    // Copied, as the handlers below run long after this call has returned.
    int id = source.id;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // QLineEdit sends textEdited for the person's edits but not for setText, so text put there
        // by the program is not typed back into the session.
        connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            session_.Type(id, text.toStdString());
            AfterAction(id);
        });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
            // Row -1 means that no row is current, and a row the session already has selected is
            // no news to it.
            if (row < 0 || row == session_.Selection(id)) return;
            session_.Select(id, row);
            AfterAction(id);
        });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, id, list](QListWidgetItem* item) {
                    session_.DoubleClick(id, list->row(item));
                    AfterAction(id);
                });
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        connect(button, &QPushButton::clicked, this, [this, id] {
            session_.Press(id);
            AfterAction(id);
        });
    }
}

// A label's & letter leads to the next control that takes the focus.
void DesktopDialog::SetUpMnemonics() {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!IsText(controls_[i].source->kind)) continue;
        // Icons and further labels are passed over, so two labels in a row before an edit field
        // both lead to that field. A label with nothing focusable after it gets no buddy.
        for (std::size_t next = i + 1; next < controls_.size(); ++next) {
            if (!TakesFocus(controls_[next].source->kind)) continue;
            static_cast<QLabel*>(controls_[i].widget)->setBuddy(controls_[next].widget);
            controls_[i].hasBuddy = true;
            break;
        }
    }
}

void DesktopDialog::SetUpFocus() {
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    for (Control& control : controls_) {
        if (!TakesFocus(control.source->kind)) continue;
        // Without WS_TABSTOP a control still takes the focus from a click, but stays out of the
        // tab chain and cannot be the first one focused.
        if (!(control.source->style & WS_TABSTOP)) {
            control.widget->setFocusPolicy(Qt::ClickFocus);
            continue;
        }
        control.widget->setFocusPolicy(Qt::StrongFocus);
        // Linking each tab stop to the one before it makes Tab follow the template's order.
        if (previous) setTabOrder(previous, control.widget);
        if (!first) first = control.widget;
        previous = control.widget;
    }
    if (first) first->setFocus();
}

void DesktopDialog::PlaceOver(QWidget* owner) {
    const user::DialogRect& rect = session_.Template().rect;
    QWidget* origin = owner;
    // For a desktop window the offset counts from the canvas, the client area below the menu bar,
    // not from the window's corner. With no owner the dialog is not moved at all.
    if (auto* window = dynamic_cast<DesktopWindow*>(owner)) origin = &window->Canvas();
    if (origin) move(origin->mapToGlobal(QPoint(units_.Across(rect.x), units_.Down(rect.y))));
}

DesktopDialog::Control* DesktopDialog::Find(int id) {
    // The first match wins, which is why a later control with the same id is not addressable.
    for (Control& control : controls_)
        if (control.source->id == id) return &control;
    return nullptr;
}

void DesktopDialog::RefreshControl(Control& control) {
    int id = control.source->id;
    // Blocked until the return, or setting a list's row here would reach the session as a
    // selection made by the person.
    QSignalBlocker quiet(control.widget);
    // An id shared with an earlier control would fetch that control's text, so the later one shows
    // its template text.
    std::string current = control.addressable ? session_.Text(id) : control.source->text;
    QString text = FromUtf8(current);
    switch (control.source->kind) {
    case ControlKind::LeftText:
    case ControlKind::CentredText:
        static_cast<QLabel*>(control.widget)
            ->setText(control.hasBuddy ? text : WithoutMnemonic(text));
        break;
    case ControlKind::Edit: {
        auto* edit = static_cast<QLineEdit*>(control.widget);
        if (!control.addressable) {
            edit->setText(text);
            break;
        }
        // The limit cuts what is typed, never what the program put there.
        edit->setMaxLength(std::max(session_.TextLimit(id), int(text.size())));
        // The maximum is set first because QLineEdit cuts longer text: a limit of 8 and 12
        // characters from the program give a maximum of 12. Equal text is not set again, since
        // that would move the cursor to the end while the person types.
        if (edit->text() != text) edit->setText(text);
        break;
    }
    case ControlKind::ListBox:
        if (control.addressable)
            ShowItems(*static_cast<QListWidget*>(control.widget), session_.Items(id),
                      session_.Selection(id));
        break;
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
        static_cast<QPushButton*>(control.widget)->setText(text);
        break;
    case ControlKind::Icon:
        static_cast<QLabel*>(control.widget)
            ->setPixmap(PixmapOf(LoadIcon(nullptr, current.c_str())));
        break;
    }
}

void DesktopDialog::Refresh(HWND changed) {
    // The dialog's own handle stands for its caption. Another handle is matched by control id, and
    // one that matches no control is ignored.
    if (changed == session_.Dialog()) {
        setWindowTitle(FromUtf8(session_.Caption()));
        return;
    }
    if (Control* control = Find(GetDlgCtrlID(changed))) RefreshControl(*control);
}

bool DesktopDialog::EndIfOver() {
    // done() makes the exec() in Run return. The result tells the caller to leave the widgets
    // alone.
    if (session_.Ended()) done(session_.Result());
    return session_.Ended();
}

void DesktopDialog::AfterAction(int id) {
    if (EndIfOver()) return;
    // Refilled even after the person's own edit, so that the widget shows what the session holds
    // if it took the action differently.
    if (Control* control = Find(id)) RefreshControl(*control);
}

void DesktopDialog::Run() {
    // Blocks until done() is called. The return value is not needed, as the session holds the
    // result.
    exec();
}

void DesktopDialog::keyPressEvent(QKeyEvent* event) {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is masked out; with Shift, Ctrl or
    // Alt the key goes to QDialog.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QDialog::keyPressEvent(event); // Esc comes back as reject()
        return;
    }
    // A focused push button took its own Enter; here the focus is elsewhere.
    session_.Enter();
    EndIfOver();
}

void DesktopDialog::closeEvent(QCloseEvent* event) {
    // Ignored so that Qt does not close the dialog itself: it stays open unless the session ends
    // on Close.
    event->ignore();
    session_.Close();
    EndIfOver();
}

void DesktopDialog::reject() {
    // QDialog::reject is not called, as it would end the dialog whatever the session decided.
    session_.Escape();
    EndIfOver();
}

} // namespace platform::desktop
