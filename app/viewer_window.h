// The main window: the drawing's pens and path buffer (TDrawingWindow), the backing bitmap that
// every WM_PAINT is painted from, and the menu commands.
#pragma once

#include "app/settings.h"
#include "platform/classlib/window.h"
#include "render/output_targets.h"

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

    // A copy of the client area, made at the first capture and kept at that size.
    HBITMAP BackingBitmap;
    // Where "Fit to Drawing" and "Portable MetaFile" are remembered; empty: nowhere, the choice
    // lasts as long as the window.
    std::filesystem::path SettingsFile;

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

    // Draws the DXF of FileName as " DXF" does and writes the picture beside it as NAME.svg
    // (named as its metafile is), kept only when the run ended without an error message.
    void DrawDxfToSvg();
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

  protected:
    void FillWindowClass(WNDCLASS& windowClass) override;
    void PaintWindow(HDC paintDC, PAINTSTRUCT& paint) override;
    void FilesDropped(HDROP drop) override; // the first file is opened
};
