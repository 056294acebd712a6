// The standard file-open dialog (template 32512): edits a path buffer of FileDialogPathSize
// bytes that holds a file mask before the dialog and, after OK, the chosen file's full path.
//
// - It opens on the current directory, listing the files that match the mask in the buffer.
// - OK with a file name puts its full path in the buffer, keeping its case, with the mask's
//   extension added when the name has none; the file need not exist. A path that does not fit
//   the buffer is refused with a message and the dialog stays open.
// - The directory label shows the current directory, elided in the middle when it is longer
//   than the label is wide.
// - OK with a directory name (or "..") enters it; OK with a mask (* or ?) lists with it; a
//   double click on a file is OK, on a directory enters it; selecting a file puts its name in
//   the edit field.
// - Cancel leaves the buffer as it was.
// - Browsing changes the process's current directory to the directory shown.
// - Asking where to save (Propose): the same dialog under another caption, a name proposed in the
//   edit field.
#pragma once

#include "platform/classlib/dialog.h"

#include <climits>
#include <string>

constexpr int FileOpenTemplate = 32512;
constexpr int FileDialogPathSize = PATH_MAX; // NUL included: any path the system can open

// Control ids of the template.
constexpr int FileNameEdit = 100;
constexpr int DirectoryText = 101;
constexpr int FileList = 102;
constexpr int DirectoryList = 103;

constexpr const char* FileOpenCaption = "File Open";
constexpr const char* PathTooLongText = "Path too long";

// Registers the library's own dialog templates; made by the resource compiler.
void RegisterStandardDialogResources();

class TFileDialog : public TDialog {
  public:
    // path: a buffer of FileDialogPathSize bytes, NUL-terminated.
    TFileDialog(TWindow* parent, char* path);

    // Before Execute: the dialog opens with name in the edit field, in place of the mask, and
    // with caption in place of the template's.
    void Propose(const std::string& name, const std::string& caption);

  protected:
    void SetupWindow() override;
    void ControlCommand(int id, WORD notification) override;
    void Ok() override;

  private:
    // What typed text means: a mask, a directory to enter, or the chosen file.
    void Accept(const std::string& text);
    bool EnterDirectory(const std::string& directory);
    void ChooseFile(const std::string& name);
    std::string WithMaskExtension(const std::string& name) const;
    void ShowDirectory();
    std::string ItemText(int list) const;
    std::string EditText() const;

    char* path_;
    std::string mask_;
    std::string proposed_, caption_; // empty: none
};
