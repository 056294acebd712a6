// Message boxes as real modal dialogs, over their owner.
#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/qt/modal_cursor.h"
#include "platform/qt/owner_widget.h"
#include "platform/user/internals.h"

#include <algorithm>
#include <QApplication>
#include <QGridLayout>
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

// Qt names a window without a title after the program; a box without a caption shows none.
const QString NoCaption = QStringLiteral(" ");

// The window manager draws the caption in a font of its own, often bold and larger than ours,
// beside an icon and its buttons: a box only as wide as its text and buttons shows its caption
// cut short ("File ... xists.").
int CaptionWidth(const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) * 5 / 4 + 4 * metrics.height();
}

// The box sizes itself to its layout's minimum width when shown; a spacer as wide as the caption
// needs, beside the buttons, takes no height.
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || caption.isEmpty()) return;
    grid->addItem(new QSpacerItem(CaptionWidth(caption), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount() - 1, 0, 1, grid->columnCount());
}

} // namespace

int RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    std::vector<int> ids = user::MessageBoxButtons(type);
    // On the heap and watched: its owner may go while it runs.
    QPointer<QMessageBox> box = new QMessageBox(OwnerWidget(owner));
    QString title = QString::fromUtf8(caption);
    box->setWindowTitle(title.isEmpty() ? NoCaption : title);
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromUtf8(text));
    box->setIcon(IconOf(type));
    for (int id : ids)
        box->addButton(ButtonOf(id));
    box->setDefaultButton(ButtonOf(user::DefaultMessageBoxButton(type)));
    MakeRoomForCaption(*box, title);

    ArrowWhileModal arrow;
    box->exec();
    if (!box) return AnswerWithoutButton(ids);
    QAbstractButton* clicked = box->clickedButton();
    int answer = clicked ? IdOf(box->standardButton(clicked)) : AnswerWithoutButton(ids);
    delete box;
    return answer;
}

} // namespace platform::desktop
