// The menu commands: each file command chooses its file, does its work and then captures the
// client area, also when the dialog was cancelled.
#include "app/viewer_window.h"
#include "dxf/draw_session.h"
#include "platform/classlib/file_dialog.h"

#include <cstring>

namespace {

static_assert(FileNameSize == FileDialogPathSize, "FileName is the file dialog's buffer");

constexpr const char* AboutTemplate = "About";
constexpr UINT QuitExitCode = 0;

const char* MaskOf(TFileKind kind) {
    return kind == TFileKind::Dxf ? "*.dxf" : "*.wmf";
}

} // namespace

bool TViewerWindow::ChooseFile(TFileKind kind) {
    Outcome = TCommandOutcome::Done;
    std::memset(FileName, 0, sizeof FileName);
    std::strcpy(FileName, MaskOf(kind));
    bool chosen = TFileDialog(this, FileName).Execute() == IDOK;
    if (!chosen) ReportOutcome(Outcome, TCommandOutcome::NoFileChosen);
    return chosen;
}

void TViewerWindow::DoDrawDxf() {
    if (ChooseFile(TFileKind::Dxf)) DrawDxfFile(*this, false);
    CaptureBacking();
}

void TViewerWindow::DoPlayMetafile() {
    if (ChooseFile(TFileKind::Metafile)) PlayMetafile();
    CaptureBacking();
}

void TViewerWindow::DoDxfToMetafile() {
    if (ChooseFile(TFileKind::Dxf)) DrawDxfFile(*this, true);
    CaptureBacking();
}

void TViewerWindow::DoClipboard() {
    CopyToClipboard();
}

void TViewerWindow::DoAbout() {
    TDialog(this, AboutTemplate).Execute();
}

void TViewerWindow::DoQuit() {
    ExitProcess(QuitExitCode); // at once: no question, no message, no destructor
}
