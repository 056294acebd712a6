// The run driver and the interpreter loop.
#include "dxf/draw_session.h"
#include "dxf/group_codes.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr const char* MetafileExtension = ".WMF";
// What block insertions may draw in one run: a million records, and sixteen more for every byte
// of the file. Real drawings stay far below it (an INSERT takes some 80 bytes of a file).
constexpr std::int64_t InsertBudgetBase = std::int64_t(1) << 20;
constexpr std::int64_t InsertBudgetPerByte = 16;

// Linux opens a directory for reading too, but a directory is no DXF file to read, and one in the
// metafile's place is neither a metafile to overwrite nor a name that a metafile can take.
bool IsDirectory(const std::string& name) {
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CanOpenForReading(const std::string& name) {
    if (IsDirectory(name)) return false;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Asks before an existing metafile is overwritten and creates the recording DC. False when the
// user declines. MetafileDC stays 0 when no metafile could be made; the user is told so.
bool PrepareMetafile(TDrawingWindow& w) {
    HWND hwnd = w.WindowHandle();
    std::string name;
    bool fits = MetafileName(w.FileName, name);
    if (fits && CanOpenForReading(name) &&
        MessageBox(hwnd, "OverWrite ?", "File already exists.", MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
        return false;
    char buffer[FileNameSize] = {};
    if (fits && !IsDirectory(name)) {
        std::memcpy(buffer, name.data(), name.size());
        w.MetafileDC = CreateMetaFile(buffer);
    }
    if (!w.MetafileDC) MessageBox(hwnd, "Cannot create metafile", "ERROR", MB_ICONHAND);
    return true;
}

void FinishMetafile(TDrawingWindow& w, TRunEnd end) {
    if (end == TRunEnd::CannotOpen) {
        DeleteDC(w.MetafileDC); // abandons the recording: no file, an earlier one stays
        return;
    }
    w.MetafileHandle = CloseMetaFile(w.MetafileDC);
    if (w.MetafileHandle)
        DeleteMetaFile(w.MetafileHandle);
    else // a full disk, say: the drawing is on the window, but no metafile came of it
        MessageBox(w.WindowHandle(), "Cannot write metafile", "ERROR", MB_ICONHAND);
}

} // namespace

bool MetafileName(const char* dxfPath, std::string& name) {
    name = dxfPath;
    std::size_t component = name.rfind('/');
    component = component == std::string::npos ? 0 : component + 1;
    std::size_t dot = name.find('.', component);
    if (dot != std::string::npos) name.erase(dot);
    name += MetafileExtension;
    return name.size() < std::size_t(FileNameSize);
}

void DrawDxfFile(TDrawingWindow& w, bool toMetafile) {
    HWND hwnd = w.WindowHandle();
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    SetCapture(hwnd);
    w.WindowDC = GetDC(hwnd);
    w.MetafileDC = nullptr;
    bool proceed = !toMetafile || PrepareMetafile(w);
    bool recording = toMetafile && w.MetafileDC;
    if (proceed) {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(w.WindowDC, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
        SelectColourPen(w, recording, StartColour);
        HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        TRunEnd end = InterpretDxf(w, recording);
        if (recording) FinishMetafile(w, end);
        SetCursor(previous);
        if (end == TRunEnd::CannotOpen)
            MessageBox(hwnd, "Cannot open file", "ERROR", MB_ICONHAND);
        else
            MessageBeep(EndBeep);
    }
    ReleaseCapture();
    ReleaseDC(hwnd, w.WindowDC);
}

TDrawSession::TDrawSession(TDrawingWindow& window, bool toMetafile)
    : Window(&window), Drawn(std::in_place, window, toMetafile, View, Blocks), Shown(*Drawn),
      Recorded(Tables, Run.Block, &window, toMetafile), Discarded(&window, toMetafile) {}

TDrawSession::TDrawSession()
    : Shown(Measured), Recorded(Tables, Run.Block, nullptr, false), Discarded(nullptr, false) {}

void PickOutput(TDrawSession& s) {
    const bool open = s.Run.Block.Open;
    if (s.Run.Storing)
        s.Out = open ? static_cast<TEntityOutput*>(&s.Recorded) : &s.RecordedAndShown;
    else
        s.Out = open ? static_cast<TEntityOutput*>(&s.Discarded) : &s.Shown;
    const bool relative = open && s.Run.Storing;
    s.OriginX = relative ? s.Run.Block.BaseX : 0;
    s.OriginY = relative ? s.Run.Block.BaseY : 0;
}

namespace {

// Reads the pairs and dispatches them until the input ends; reports an invalid group code to
// owner when it is not null.
void ReadPairs(TDrawSession& s, HWND owner, bool report) {
    do {
        if (!s.Run.PairInHand) s.Reader.ReadPair(s.Run.State);
        s.Run.PairInHand = false;
        if (s.Reader.GroupCode == group::NotANumber) {
            if (report) MessageBox(owner, "Invalid File Structure", "ERROR", MB_ICONHAND);
            s.Run.State = StateStopped;
            s.Reader.EndOfInput = true;
        }
        DispatchPair(s);
        // A header coordinate reads the pair after it itself; when that read meets the end of
        // the file on a code line, the pair it passes on is still to be reported.
    } while (!s.Reader.EndOfInput || s.Run.PairInHand);
}

} // namespace

TRunEnd InterpretDxf(TDrawingWindow& window, bool toMetafile) {
    // The run state holds the font table and four stores: too big for the stack of a deep run.
    auto session = std::make_unique<TDrawSession>(window, toMetafile);
    TDrawSession& s = *session;
    if (!StartRun(s, window.FileName, window.WindowHandle())) return TRunEnd::CannotOpen;
    RECT client;
    GetClientRect(window.WindowHandle(), &client);
    s.View.ClientWidth = std::int16_t(client.right - client.left);
    s.View.ClientHeight = std::int16_t(client.bottom - client.top);
    s.View.ClientLeft = std::int16_t(client.left);
    s.View.ClientTop = std::int16_t(client.top);
    ReadPairs(s, window.WindowHandle(), true);
    EndRun(s);
    return TRunEnd::Read;
}

bool MeasureDxf(const char* path, TWorldBox& box) {
    auto session = std::make_unique<TDrawSession>();
    TDrawSession& s = *session;
    if (!StartRun(s, path, nullptr)) return false;
    ReadPairs(s, nullptr, false);
    box = s.Measured.Box;
    EndRun(s);
    return true;
}

bool StartRun(TDrawSession& s, const char* path, HWND owner) {
    LoadFont(s.Font);
    if (IsDirectory(path) || !s.Reader.Open(path)) return false;
    InitStores(s.Tables, owner);
    s.Blocks.RecordBudget =
        InsertBudgetBase + InsertBudgetPerByte * std::int64_t(s.Reader.FileSize());
    PickOutput(s);
    return true;
}

void EndRun(TDrawSession& s) {
    ReleaseStores(s.Tables);
    s.Reader.Close();
}
