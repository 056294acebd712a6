// The main window's title: the name of the file whose picture the window shows, the percent of a
// long run, the program's name.
#include "app/window_title.h"

#include "app/viewer_window.h"

std::string WindowTitle(std::string_view fileName, int percent) {
    std::string title(fileName);
    if (percent >= 0) {
        if (!title.empty()) title += ' ';
        title += std::to_string(percent) + '%';
    }
    if (!title.empty()) title += " - ";
    return title + ProgramTitle;
}

std::string_view FileNamePart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void TViewerWindow::ShowRunProgress(int percent) {
    if (percent < 0) { // the run's file is shown now, also when it was stopped
        ShowFileInTitle();
        return;
    }
    SetWindowText(Handle(), WindowTitle(FileNamePart(FileName), percent).c_str());
}

void TViewerWindow::ShowFileInTitle() {
    switch (Outcome) {
    case TCommandOutcome::NoFileChosen:
    case TCommandOutcome::NotOverwritten:
        break; // the window shows what it showed
    case TCommandOutcome::CannotOpen:
    case TCommandOutcome::UnreadableMetafile:
        ShownFile.clear(); // black: no file's picture
        break;
    default: // drawn, also up to an error or a stop
        ShownFile = FileNamePart(FileName);
        break;
    }
    const std::string title = WindowTitle(ShownFile);
    std::string now(std::size_t(GetWindowTextLength(Handle())), '\0');
    GetWindowText(Handle(), now.data(), int(now.size() + 1));
    if (title != now) SetWindowText(Handle(), title.c_str()); // set once, as the title changes
}
