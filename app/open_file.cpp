// Files opened the usual ways on a desktop: named on the command line (the desktop entry passes
// the file the person opened) or dropped on the window. Each is taken as the file dialog would
// take it, by its full path, and drawn or played as the menu command for its kind does.
#include "app/viewer_window.h"
#include "dxf/draw_session.h"
#include "platform/classlib/file_dialog.h"
#include "platform/classlib/file_message.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr const char* MetafileExtension = ".wmf";

bool IsMetafileName(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == MetafileExtension;
}

} // namespace

void TViewerWindow::OpenFile(const std::string& path) {
    Outcome = TCommandOutcome::Done;
    std::error_code error;
    std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
    if (error) full = path;
    if (full.size() >= sizeof FileName) {
        MessageBox(Handle(), NamingFile(PathTooLongText, full).c_str(), FileOpenCaption,
                   MB_ICONHAND);
        return;
    }
    std::memset(FileName, 0, sizeof FileName);
    std::memcpy(FileName, full.data(), full.size());
    ChosenView.reset(); // drawn in its own view, as the menu commands do
    if (IsMetafileName(full)) {
        ShownDxf.clear();
        PlayMetafile();
    } else {
        DrawDxfKeepingSvg(false);
        NoteShownDxf();
    }
    CaptureBacking();
}

void TViewerWindow::FilesDropped(HDROP drop) {
    std::string path(DragQueryFile(drop, 0, nullptr, 0), '\0');
    DragQueryFile(drop, 0, path.data(), UINT(path.size() + 1));
    DragFinish(drop);
    if (!path.empty()) OpenFile(path);
}
