#include "tools/lumivex-convert/conversion.h"

#include "app/command_numbers.h"
#include "app/viewer_app.h"
#include "platform/classlib/file_dialog.h"
#include "platform/gdi/metafile_dump.h"
#include "platform/headless/headless.h"
#include "platform/user/program.h"
#include "render/svg_target.h"
#include "store/command_outcome.h"
#include "tools/lumivex-convert/png_file.h"
#include "tools/lumivex-convert/progress_backend.h"
#include "tools/lumivex-convert/progress_bar.h"
#include "tools/lumivex-convert/world_file.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

namespace headless = platform::headless;

constexpr std::size_t LongestTypedPath = FileDialogPathSize - 1;
constexpr std::string_view DxfExtension = ".dxf";

// The bar and the SVG picture of the run under way; the program may end from inside the run.
TProgressBar* runProgress = nullptr;
TSvgTarget* runSvg = nullptr;

UINT CommandOf(TConvertMode mode) {
    switch (mode) {
    case TConvertMode::DxfToMetafile:
        return CmDxfToMetafile;
    case TConvertMode::PlayMetafile:
        return CmPlayMetafile;
    default:
        return CmDrawDxf;
    }
}

int StatusOf(TCommandOutcome outcome) {
    switch (outcome) {
    case TCommandOutcome::Done:
        return ConvertOk;
    case TCommandOutcome::InvalidStructure:
        return ConvertInvalidStructure;
    case TCommandOutcome::NotOverwritten:
        return ConvertNotOverwritten;
    case TCommandOutcome::MemoryOverflow:
        return ConvertMemoryOverflow;
    default:
        return ConvertFailed;
    }
}

// The program ends through ExitProcess(0) after "Memory Overflow".
UINT ProgramEndStatus(UINT exitCode) {
    if (runProgress) runProgress->Stop();
    if (runSvg) runSvg->Abandon(); // no destructor runs
    TCommandOutcome end = ProgramEndOutcome();
    return end == TCommandOutcome::Done ? exitCode : UINT(StatusOf(end));
}

// The backing bitmap's pixels; false unless it is exactly the maximised client size, which is
// what every command that drew made it.
bool BackingPixels(HBITMAP bitmap, int width, int height, platform::Surface& picture) {
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    bool fits = old && GetPixel(memory, width - 1, height - 1) != CLR_INVALID &&
                GetPixel(memory, width, height - 1) == CLR_INVALID &&
                GetPixel(memory, width - 1, height) == CLR_INVALID;
    if (fits) {
        picture = platform::Surface(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.Row(y)[x] = platform::PixelFromColour(GetPixel(memory, x, y));
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    return fits;
}

bool SavePng(const TViewerWindow& window, const TConvertOptions& options,
             const std::string& pngPath) {
    platform::Surface picture;
    if (!BackingPixels(window.BackingBitmap, options.ClientWidth, options.ClientHeight, picture)) {
        std::fprintf(stderr, "lumivex-convert: no picture of the window to save\n");
        return false;
    }
    if (!WritePngAtomically(picture, pngPath)) {
        std::fprintf(stderr, "lumivex-convert: cannot write %s\n", pngPath.c_str());
        return false;
    }
    return true;
}

void QueueWhatThePersonDoes(const TConvertOptions& options, const std::string& path) {
    headless::QueueMenuCommand(CommandOf(options.Mode));
    headless::QueueDialogScript([path](headless::DialogDriver& dialog) {
        dialog.Type(FileNameEdit, path);
        dialog.Enter();
    });
    // Taken by "OverWrite ?" when it is asked; the headless default would be Yes.
    if (options.Mode != TConvertMode::PlayMetafile)
        headless::QueueMessageBoxAnswer(options.Overwrite ? IDYES : IDNO);
    headless::QueueClose();
}

// The file a DXF command reads: the file dialog adds the extension to a name that has none.
std::string DxfFileRead(const std::string& typed) {
    std::string name = std::filesystem::path(typed).filename().string();
    return name.find('.') == std::string::npos ? typed + std::string(DxfExtension) : typed;
}

// Says what went wrong where the program itself showed no message.
void ExplainSilentFailure(const TConvertOptions& options, const TViewerWindow& window) {
    if (window.Outcome == TCommandOutcome::NoFileChosen && headless::MessageBoxes().empty())
        std::fprintf(stderr, "lumivex-convert: the file dialog did not take %s\n",
                     options.File.c_str());
    else if (window.Outcome == TCommandOutcome::UnreadableMetafile) {
        std::string why = platform::gdi::MetafileProblem(window.FileName);
        std::fprintf(stderr, "lumivex-convert: %s is not a metafile that can be read%s%s\n",
                     window.FileName, why.empty() ? "" : ": ", why.c_str());
    }
}

// The application with its main window set up as the options ask. The settings file of the
// desktop program is not read: the options decide.
class TConvertApp : public TViewerApp {
  public:
    TConvertApp(const TConvertOptions& options, TSvgTarget* svg)
        : TViewerApp(TSettings{.FitToDrawing = options.Fit}), Svg(svg), Portable(options.Portable) {
    }

  protected:
    std::unique_ptr<TWindow> CreateMainWindow() override {
        std::unique_ptr<TWindow> window = TViewerApp::CreateMainWindow();
        static_cast<TViewerWindow&>(*window).Svg = Svg;
        static_cast<TViewerWindow&>(*window).PortableMetafile = Portable;
        static_cast<TViewerWindow&>(*window).KeepPictureSvg = false; // there is no clipboard
        return window;
    }

  private:
    TSvgTarget* Svg;
    bool Portable;
};

} // namespace

int RunConversion(const TConvertOptions& options) {
    std::error_code error;
    namespace fs = std::filesystem;
    std::string path = fs::absolute(options.File, error).lexically_normal().string();
    std::string pngPath =
        options.PngPath.empty() ? "" : fs::absolute(options.PngPath, error).string();
    std::string svgPath =
        options.SvgPath.empty() ? "" : fs::absolute(options.SvgPath, error).string();
    if (path.size() > LongestTypedPath) {
        std::fprintf(stderr, "lumivex-convert: %s: the full path is longer than %zu characters\n",
                     options.File.c_str(), LongestTypedPath);
        return ConvertFailed;
    }
    // Made before the run, so that a picture that cannot be written costs no run.
    TSvgTarget svg;
    if (!svgPath.empty() && !svg.Open(svgPath.c_str())) {
        std::fprintf(stderr, "lumivex-convert: cannot write %s\n", svgPath.c_str());
        return ConvertFailed;
    }
    headless::SetMaximisedClientSize(options.ClientWidth, options.ClientHeight);
    headless::SetMessageBoxEcho(true);
    platform::user::SetExitFilter(ProgramEndStatus);
    QueueWhatThePersonDoes(options, path);

    TProgressBar progress;
    TProgressBackend backend(progress);
    runProgress = &progress;
    runSvg = svgPath.empty() ? nullptr : &svg;
    if (options.Mode != TConvertMode::PlayMetafile) progress.Start(DxfFileRead(path));
    TConvertApp application(options, runSvg);
    application.Run(SW_SHOWNORMAL);
    progress.Stop(); // before any line of our own
    runProgress = nullptr;
    runSvg = nullptr;
    const TViewerWindow& window = *application.ViewerWindow();
    ExplainSilentFailure(options, window);
    int status = StatusOf(window.Outcome);
    bool drew = status == ConvertOk || status == ConvertInvalidStructure;
    if (drew && !pngPath.empty() && !SavePng(window, options, pngPath)) status = ConvertFailed;
    // Kept only with the PNG's statuses; otherwise the destructor drops it.
    if (drew && status != ConvertFailed && !svgPath.empty() && !svg.Commit()) {
        std::fprintf(stderr, "lumivex-convert: cannot write %s\n", svgPath.c_str());
        status = ConvertFailed;
    }
    if (drew && status != ConvertFailed && options.WorldFile &&
        !WriteWorldFile(window.RunView, WorldFileName(pngPath))) {
        std::fprintf(stderr, "lumivex-convert: cannot write %s\n", WorldFileName(pngPath).c_str());
        status = ConvertFailed;
    }
    return status;
}
