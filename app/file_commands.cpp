// The menu commands: each file command chooses its file, does its work and then captures the
// client area, also when the dialog was cancelled.
#include "app/viewer_window.h"
#include "dxf/draw_session.h"
#include "platform/classlib/file_dialog.h"
#include "platform/classlib/file_message.h"
#include "render/svg_target.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

static_assert(FileNameSize == FileDialogPathSize, "FileName is the file dialog's buffer");

constexpr const char* AboutTemplate = "About";
constexpr UINT QuitExitCode = 0;
constexpr const char* SvgExtension = ".svg";
constexpr const char* SvgMask = "*.svg";
constexpr const char* SaveSvgCaption = "Save SVG As";

TSvgTarget* svgUnderWay = nullptr;

// The DXF's path with ".svg" from the first dot of its file name on, as its metafile is named.
std::string SvgName(const char* dxfPath) {
    std::string name = dxfPath;
    std::size_t component = name.rfind('/');
    component = component == std::string::npos ? 0 : component + 1;
    std::size_t dot = name.find('.', component);
    if (dot != std::string::npos) name.erase(dot);
    return name + SvgExtension;
}

const char* MaskOf(TFileKind kind) {
    return kind == TFileKind::Dxf ? "*.dxf" : "*.wmf";
}

} // namespace

void AbandonSvgUnderWay() {
    if (svgUnderWay) svgUnderWay->Abandon();
}

bool TViewerWindow::ChooseFile(TFileKind kind) {
    Outcome = TCommandOutcome::Done;
    std::memset(FileName, 0, sizeof FileName);
    std::strcpy(FileName, MaskOf(kind));
    bool chosen = TFileDialog(this, FileName).Execute() == IDOK;
    if (!chosen) ReportOutcome(Outcome, TCommandOutcome::NoFileChosen);
    return chosen;
}

void TViewerWindow::DoDrawDxf() {
    if (ChooseFile(TFileKind::Dxf)) {
        ChosenView.reset(); // a command draws in the drawing's own view
        DrawDxfKeepingSvg(false);
        NoteShownDxf();
    }
    CaptureBacking();
}

void TViewerWindow::DoPlayMetafile() {
    if (ChooseFile(TFileKind::Metafile)) {
        ShownDxf.clear(); // a metafile's picture is not drawn again
        ChosenView.reset();
        PlayMetafile();
    }
    CaptureBacking();
}

void TViewerWindow::DoDxfToMetafile() {
    if (ChooseFile(TFileKind::Dxf)) {
        ChosenView.reset(); // a command draws in the drawing's own view
        DrawDxfKeepingSvg(true);
        NoteShownDxf();
    }
    CaptureBacking();
}

void TViewerWindow::DoDxfToSvg() {
    std::string name;
    if (ChooseFile(TFileKind::Dxf) && ChooseSvgName(name)) {
        ChosenView.reset(); // a command draws in the drawing's own view
        DrawDxfToSvg(name);
        NoteShownDxf();
    }
    CaptureBacking();
}

// The dialog opens in the DXF's folder (when its path fits the buffer with the mask), listing
// the SVG pictures there, NAME.svg proposed.
bool TViewerWindow::ChooseSvgName(std::string& name) {
    const std::filesystem::path proposed = SvgName(FileName);
    char path[FileDialogPathSize] = {};
    std::string start = (proposed.parent_path() / SvgMask).string();
    if (start.size() >= sizeof path) start = SvgMask;
    std::memcpy(path, start.data(), start.size());
    TFileDialog dialog(this, path);
    dialog.Propose(proposed.filename().string(), SaveSvgCaption);
    if (dialog.Execute() != IDOK) {
        ReportOutcome(Outcome, TCommandOutcome::NoFileChosen);
        return false;
    }
    name = path;
    return true;
}

// Asked and told as for the metafile: an existing file is overwritten only on Yes, and a picture
// that cannot be made still leaves the drawing on the window.
void TViewerWindow::DrawDxfToSvg(const std::string& name) {
    HWND hwnd = Handle();
    std::error_code error;
    const bool folder = std::filesystem::is_directory(name, error);
    if (!folder && std::filesystem::exists(name, error) &&
        MessageBox(hwnd, "OverWrite ?", "File already exists.", MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
        ReportOutcome(Outcome, TCommandOutcome::NotOverwritten);
        return;
    }
    TSvgTarget svg;
    const bool open = !folder && svg.Open(name.c_str());
    if (!open)
        MessageBox(hwnd, NamingFile("Cannot create SVG file", name).c_str(), "ERROR", MB_ICONHAND);
    Svg = svgUnderWay = open ? &svg : nullptr;
    DrawDxfFile(*this, false);
    Svg = svgUnderWay = nullptr;
    // Kept as far as the window shows the drawing; otherwise the destructor drops it.
    const bool drew = Outcome == TCommandOutcome::Done ||
                      Outcome == TCommandOutcome::InvalidStructure ||
                      Outcome == TCommandOutcome::CutShort;
    const bool written = open && drew && svg.Commit();
    if (open && drew && !written)
        MessageBox(hwnd, NamingFile("Cannot write SVG file", name).c_str(), "ERROR", MB_ICONHAND);
    KeepPictureSvgFile(written ? name : "");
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
