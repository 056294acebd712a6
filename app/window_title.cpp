// The title names the file whose picture the window shows: "house.dxf - Lumivex".
#include "app/viewer_window.h"

#include <string>

namespace {

constexpr const char* Separator = " - ";

} // namespace

void TViewerWindow::ShowFileInTitle() {
    switch (Outcome) {
    case TCommandOutcome::NoFileChosen:
    case TCommandOutcome::NotOverwritten:
        return; // the window shows what it showed
    case TCommandOutcome::CannotOpen:
    case TCommandOutcome::UnreadableMetafile:
        SetWindowText(Handle(), Title().c_str()); // black: no file's picture
        return;
    default:
        break;
    }
    std::string name = FileName;
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    SetWindowText(Handle(), (name + Separator + Title()).c_str());
}
