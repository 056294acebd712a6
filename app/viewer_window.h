// The main window: the drawing's pens and path buffer (TDrawingWindow), the backing bitmap that
// every WM_PAINT is painted from, and the menu commands.
#pragma once

#include "app/settings.h"
#include "platform/classlib/window.h"
#include "render/output_targets.h"

#include <cstddef>
#include <filesystem>
#include <string>

// Removes the temporary file of the SVG picture that "DXF ==> SVG" is writing, if any: for the
// program's end in the middle of a run (ExitProcess runs no destructor).
void AbandonSvgUnderWay();

// What ChooseFile asks for; the number is the kind of file.
enum class TFileKind { Dxf = 1, Metafile = 2 };

class TViewerWindow : public TWindow, public TDrawingWindow {
  public:
    // The window object first, then the pens, then no backing bitmap.
    TViewerWindow(TWindow* parent, const char* title);
    // The backing bitmap, then the pens, then the window object.
    ~TViewerWindow() override;

    HWND WindowHandle() const override { return Handle(); }
    // The file being drawn and its percent in the title; the file shown once the run is over.
    void ShowRunProgress(int percent) override;

    // The name of the file whose picture the window shows, which the title shows besides the
    // program's when no run is under way (set by ShowFileInTitle); empty: none.
    std::string ShownFile;

    // A copy of the client area, made at the first capture and kept at that size.
    HBITMAP BackingBitmap;
    // Where "Fit to Drawing" and "Portable MetaFile" are remembered; empty: nowhere, the choice
    // lasts as long as the window.
    std::filesystem::path SettingsFile;
    // The SVG picture of the drawing on the window, which "ClipBoard" offers beside the bitmap:
    // kept from the DXF run that drew it, with that run's view, when it took at most
    // PictureSvgLimit bytes; empty when there is none (a played metafile, a bigger picture).
    // The converter keeps none.
    static constexpr std::size_t PictureSvgLimit = 8 << 20;
    bool KeepPictureSvg = true;
    std::string PictureSvg;
    TView PictureSvgView;

    // Starts the command's Outcome, writes the kind's mask into FileName and runs the file-open
    // dialog on it; true for OK.
    bool ChooseFile(TFileKind kind);

    // The menu commands.
    void DoDrawDxf();
    void DoPlayMetafile();
    void DoDxfToMetafile();
    void DoDxfToSvg();
    void DoClipboard();
    void DoAbout();
    void DoFitToDrawing();
    void DoPortableMetafile();
    [[noreturn]] void DoQuit();

    // Draws the DXF of FileName, recording it into a metafile or not, and keeps its PictureSvg.
    void DrawDxfKeepingSvg(bool toMetafile);
    // The picture "DXF ==> SVG" wrote to path becomes PictureSvg if it is small enough; an empty
    // path drops PictureSvg.
    void KeepPictureSvgFile(const std::string& path);
    // Asks where "DXF ==> SVG" writes the picture of FileName's DXF, proposing NAME.svg beside
    // it (named as its metafile is); true with the full path for OK.
    bool ChooseSvgName(std::string& name);
    // Draws the DXF of FileName as " DXF" does and writes the picture to name, kept only when the
    // run ended without an error message.
    void DrawDxfToSvg(const std::string& name);
    // Plays the metafile of FileName into the maximised window, on black.
    void PlayMetafile();
    // Puts the settings into the window, its menu included (once the window exists).
    void ApplySettings(const TSettings& settings);
    // The settings as the window has them now.
    TSettings CurrentSettings() const;
    // The menu's check marks as FitToDrawing and PortableMetafile are.
    void ShowFitToDrawing();
    void ShowPortableMetafile();
    // A file named on the command line or dropped on the window, as if chosen in the file
    // dialog of " DXF", or of "MetaFile" when its name ends in ".wmf" (in any case).
    void OpenFile(const std::string& path);
    // Copies the client area into the backing bitmap, and names its file in the title.
    void CaptureBacking();
    // After a command: the title names the file its picture is of, plain when the window was
    // cleared for a file that could not be read, as it was when no file was drawn.
    void ShowFileInTitle();
    // Puts a new bitmap of the client area on the clipboard.
    void CopyToClipboard();

    // The DXF the window shows, which zoom and pan draw again; empty when it shows none.
    std::string ShownDxf;
    // Draws ShownDxf again as " DXF" does, in ChosenView (or its own view without one).
    void DrawAgain();

  protected:
    void FillWindowClass(WNDCLASS& windowClass) override;
    void PaintWindow(HDC paintDC, PAINTSTRUCT& paint) override;
    void FilesDropped(HDROP drop) override; // the first file is opened
    // The wheel zooms about the pointer, a drag with the left button pans, Home goes back to the
    // drawing's own view.
    bool PersonInput(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void Zoom(int x, int y, int wheelDelta);
    // After a DXF run of FileName: whether the window shows it now.
    void NoteShownDxf();
    bool dragging_ = false;
    POINT dragFrom_;
    POINT dragShift_; // how far the picture follows the pointer until the drag ends
};
