// Message boxes as real modal dialogs, over their owner.
#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/qt/modal_cursor.h"
#include "platform/qt/owner_widget.h"
#include "platform/user/internals.h"

#include <algorithm>
#include <QMessageBox>
#include <QPointer>

namespace platform::desktop {
namespace {

struct ButtonPair {
    int id;
    QMessageBox::StandardButton button;
};

constexpr ButtonPair Buttons[] = {
    {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},
};

QMessageBox::StandardButton ButtonOf(int id) {
    for (const ButtonPair& pair : Buttons)
        if (pair.id == id) return pair.button;
    return QMessageBox::NoButton;
}

int IdOf(QMessageBox::StandardButton button) {
    for (const ButtonPair& pair : Buttons)
        if (pair.button == button) return pair.id;
    return 0;
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A box that went without a button (the desktop shutting down) takes the cautious answer.
int AnswerWithoutButton(const std::vector<int>& ids) {
    for (int cautious : {IDCANCEL, IDNO})
        if (std::find(ids.begin(), ids.end(), cautious) != ids.end()) return cautious;
    return ids.back();
}

} // namespace

int RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    std::vector<int> ids = user::MessageBoxButtons(type);
    // On the heap and watched: its owner may go while it runs.
    QPointer<QMessageBox> box = new QMessageBox(OwnerWidget(owner));
    box->setWindowTitle(QString::fromUtf8(caption));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromUtf8(text));
    box->setIcon(IconOf(type));
    for (int id : ids)
        box->addButton(ButtonOf(id));
    box->setDefaultButton(ButtonOf(user::DefaultMessageBoxButton(type)));

    ArrowWhileModal arrow;
    box->exec();
    if (!box) return AnswerWithoutButton(ids);
    QAbstractButton* clicked = box->clickedButton();
    int answer = clicked ? IdOf(box->standardButton(clicked)) : AnswerWithoutButton(ids);
    delete box;
    return answer;
}

} // namespace platform::desktop
