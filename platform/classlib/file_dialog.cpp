/*
 * Lets a person browse directories and pick a file, with the process's current directory and the
 * mask as the browsing state. SetupWindow takes both from the caller's buffer; OK and a double
 * click on a file go through Accept, which sorts the text into mask, directory or file name. The
 * first two change the state and refill the lists through ShowDirectory. A file name goes to
 * ChooseFile, which writes the buffer and ends the dialog.
 */
#include "platform/classlib/file_dialog.h"

#include "platform/classlib/file_listing.h"
#include "platform/classlib/file_message.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One less than the buffer, which leaves room for the NUL.
constexpr int EditLimit = FileDialogPathSize - 1;
constexpr const char* ParentEntry = "..";
constexpr char DirectoryOpen = '[';
constexpr char DirectoryClose = ']';
constexpr const char* AllFiles = "*.*";
constexpr const char* Elision = "...";

void AddItem(HWND dialog, int list, const std::string& text) {
    SendDlgItemMessage(dialog, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Strips spaces at both ends but not inside: "  a b " gives "a b", and text of spaces alone gives
// "".
std::string Trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "[name]" in the directory list is the directory name.
std::string DirectoryOfItem(const std::string& item) {
    // The ".." entry has no brackets and passes through unchanged; the size test keeps a lone "["
    // from being cut.
    if (item.size() >= 2 && item.front() == DirectoryOpen && item.back() == DirectoryClose)
        return item.substr(1, item.size() - 2);
    return item;
}

// The last path component, and the directory part before it ("" when there is none).
void SplitLast(const std::string& text, std::string& directory, std::string& last) {
    // The slash stays with the directory: "/plan.dxf" gives "/" and "plan.dxf", so the root is not
    // mistaken for no directory. "sub/" leaves last empty.
    std::size_t slash = text.rfind('/');
    directory = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    last = slash == std::string::npos ? text : text.substr(slash + 1);
}

// The text cut in the middle to at most width characters, so that both the start of a path and
// the folder itself stay readable.
std::string ElidedInTheMiddle(const std::string& text, std::size_t width) {
    const std::size_t elision = std::strlen(Elision);
    // A width with no room for more than the dots, including the 0 of an unknown width, gives the
    // whole text.
    if (text.size() <= width || width <= elision) return text;
    // With width 11, 8 characters are kept, 4 from each end: "/home/user/drawings" becomes
    // "/hom...ings". An odd count gives the extra character to the tail.
    const std::size_t kept = width - elision, head = kept / 2;
    return text.substr(0, head) + Elision + text.substr(text.size() - (kept - head));
}

// How many characters of average width the control shows on one line.
std::size_t CharactersAcross(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    // The low word of the dialog base units is the average character width in pixels.
    const int average = LOWORD(DWORD(GetDialogBaseUnits()));
    return average > 0 ? std::size_t(std::max(client.right - client.left, 0) / average) : 0;
}

void RegisterOnce() {
    // A local static is initialised on the first call only, so later dialogs do not register the
    // templates again.
    static const bool registered = (RegisterStandardDialogResources(), true);
    (void)registered;
}

} // namespace

TFileDialog::TFileDialog(TWindow* parent, char* path)
    : TDialog(parent, MAKEINTRESOURCE(FileOpenTemplate)), path_(path) {
    // The template must be registered before Execute looks it up.
    RegisterOnce();
}

void TFileDialog::SetupWindow() {
    SendDlgItemMessage(Handle(), FileNameEdit, EM_LIMITTEXT, EditLimit, 0);
    std::string directory, mask;
    SplitLast(Trimmed(path_), directory, mask);
    if (!directory.empty()) EnterDirectory(directory);
    mask_ = classlib::HasWildcard(mask) ? mask : AllFiles;
    ShowDirectory();
    if (!caption_.empty()) SetWindowText(Handle(), caption_.c_str());
    // Comes after ShowDirectory, which writes the mask into the edit field and would overwrite the
    // proposed name.
    if (!proposed_.empty()) SetDlgItemText(Handle(), FileNameEdit, proposed_.c_str());
}

void TFileDialog::Propose(const std::string& name, const std::string& caption) {
    proposed_ = name;
    caption_ = caption;
}

void TFileDialog::ControlCommand(int id, WORD notification) {
    if (id == FileList && notification == LBN_SELCHANGE) {
        SetDlgItemText(Handle(), FileNameEdit, ItemText(FileList).c_str());
    } else if (id == FileList && notification == LBN_DBLCLK) {
        Accept(ItemText(FileList));
    } else if (id == DirectoryList && notification == LBN_SELCHANGE) {
        std::string entry = DirectoryOfItem(ItemText(DirectoryList)) + "/" + mask_;
        SetDlgItemText(Handle(), FileNameEdit, entry.c_str());
    } else if (id == DirectoryList && notification == LBN_DBLCLK) {
        if (EnterDirectory(DirectoryOfItem(ItemText(DirectoryList)))) ShowDirectory();
    } else {
        // The IDs of OK and Cancel are handled by the base class, whose Ok call comes back to the
        // override here.
        TDialog::ControlCommand(id, notification);
    }
}

void TFileDialog::Ok() {
    Accept(EditText());
}

void TFileDialog::Accept(const std::string& typed) {
    std::string text = Trimmed(typed);
    if (text.empty()) return;
    std::string directory, last;
    SplitLast(text, directory, last);
    // Wildcards are tested first, and in the last component only; a mask is therefore not looked
    // up as a file name.
    if (classlib::HasWildcard(last)) {
        // The mask changes only after the directory has been entered, so a failed entry leaves the
        // mask and the lists as they were.
        if (!directory.empty() && !EnterDirectory(directory)) return;
        mask_ = last;
        ShowDirectory();
        return;
    }
    std::error_code error;
    // The error_code form reports a failure as false instead of throwing, and the text is then
    // treated as a file name.
    if (fs::is_directory(text, error)) {
        if (EnterDirectory(text)) ShowDirectory();
        return;
    }
    if (last.empty()) return; // a directory that is not there
    // The dot is looked for in the last component, so "v1.2/PLAN" under "*.dxf" still becomes
    // "v1.2/PLAN.dxf".
    ChooseFile(last.find('.') == std::string::npos ? WithMaskExtension(text) : text);
}

// The name with the mask's extension added. Extensions were written in either case on the old
// platform, which did not tell them apart, and "DXF ==> MetaFile" writes ".WMF": when only a file
// whose extension differs in case is there, that is the file the person means.
std::string TFileDialog::WithMaskExtension(const std::string& name) const {
    const std::string extension = classlib::MaskExtension(mask_);
    std::string chosen = name + extension;
    std::error_code error;
    // An exact match wins, before any search for another case.
    if (extension.empty() || fs::exists(chosen, error)) return chosen;
    const fs::path wanted(chosen);
    const std::string stem = wanted.filename().string();
    // For "PLAN.wmf" this is 8 - 4 = 4: the first four characters must match exactly and the rest
    // ignoring case, so "PLAN.WMF" is found but "plan.WMF" is not.
    const std::size_t stemLength = stem.size() - extension.size();
    // A bare name has an empty parent path, which cannot be iterated, so "." stands in for the
    // search. The result is built on the original parent and gains no "./".
    fs::path folder = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string found = entry.path().filename().string();
        if (found.size() == stem.size() && found.compare(0, stemLength, stem, 0, stemLength) == 0 &&
            std::equal(extension.begin(), extension.end(),
                       found.begin() + std::ptrdiff_t(stemLength), [](char a, char b) {
                           return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
                       }))
            return (wanted.parent_path() / found).string();
    }
    // Nothing similar exists: the name is a new file's, with the extension as the mask spells it.
    return chosen;
}

bool TFileDialog::EnterDirectory(const std::string& directory) {
    std::error_code error;
    // Relative names resolve against the current directory, so after this call they mean entries
    // of the directory just entered.
    fs::current_path(directory, error);
    return !error;
}

void TFileDialog::ChooseFile(const std::string& name) {
    std::error_code error;
    // The normalising works on the text alone, so "." and ".." disappear even when the file does
    // not exist.
    std::string full = fs::absolute(name, error).lexically_normal().string();
    if (error) return;
    // A length equal to the buffer size is refused too, because the NUL needs a byte.
    if (full.size() >= std::size_t(FileDialogPathSize)) {
        MessageBox(Handle(), NamingFile(PathTooLongText, full).c_str(), FileOpenCaption,
                   MB_ICONHAND);
        return;
    }
    // Clears the whole buffer, which also supplies the NUL that the memcpy below does not copy.
    // The caller's buffer must really have FileDialogPathSize bytes.
    std::memset(path_, 0, FileDialogPathSize);
    std::memcpy(path_, full.data(), full.size());
    End(IDOK);
}

void TFileDialog::ShowDirectory() {
    std::error_code error;
    fs::path current = fs::current_path(error);
    classlib::TDirectoryListing listing = classlib::ListDirectory(current, mask_);
    HWND dialog = Handle();
    const std::string shown =
        ElidedInTheMiddle(current.string(), CharactersAcross(GetDlgItem(dialog, DirectoryText)));
    SetDlgItemText(dialog, DirectoryText, shown.c_str());
    SendDlgItemMessage(dialog, FileList, LB_RESETCONTENT, 0, 0);
    for (const std::string& file : listing.Files)
        AddItem(dialog, FileList, file);
    SendDlgItemMessage(dialog, DirectoryList, LB_RESETCONTENT, 0, 0);
    if (listing.HasParent) AddItem(dialog, DirectoryList, ParentEntry);
    for (const std::string& name : listing.Directories)
        AddItem(dialog, DirectoryList, DirectoryOpen + name + DirectoryClose);
    // Replaces whatever was typed, so a caller that wants other text in the field sets it
    // afterwards.
    SetDlgItemText(dialog, FileNameEdit, mask_.c_str());
}

std::string TFileDialog::ItemText(int list) const {
    LRESULT index = SendDlgItemMessage(Handle(), list, LB_GETCURSEL, 0, 0);
    LRESULT length = SendDlgItemMessage(Handle(), list, LB_GETTEXTLEN, WPARAM(index), 0);
    // Without a selection the index is LB_ERR, and the result is an empty string, which Accept
    // ignores.
    if (index == LB_ERR || length == LB_ERR) return {};
    // LB_GETTEXT writes a NUL after the text; the extra byte holds it and the resize below removes
    // it.
    std::string text(std::size_t(length) + 1, '\0');
    SendDlgItemMessage(Handle(), list, LB_GETTEXT, WPARAM(index),
                       reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::size_t(length));
    return text;
}

std::string TFileDialog::EditText() const {
    HWND edit = GetDlgItem(Handle(), FileNameEdit);
    std::string text(std::size_t(GetWindowTextLength(edit)) + 1, '\0');
    // Cut to the count GetWindowText reports as copied, which drops the NUL.
    text.resize(std::size_t(GetWindowText(edit, text.data(), int(text.size()))));
    return text;
}
