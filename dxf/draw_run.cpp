// The run driver and the interpreter loop.
#include "dxf/draw_session.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr const char* MetafileExtension = ".WMF";
constexpr UINT EndBeep = 1000;
constexpr std::int16_t StartColour = 7;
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
            IDYES) {
        ReportOutcome(w.Outcome, TCommandOutcome::NotOverwritten);
        return false;
    }
    char buffer[FileNameSize] = {};
    if (fits && !IsDirectory(name)) {
        std::memcpy(buffer, name.data(), name.size());
        w.MetafileDC = CreateMetaFile(buffer);
    }
    if (!w.MetafileDC) {
        MessageBox(hwnd, "Cannot create metafile", "ERROR", MB_ICONHAND);
        ReportOutcome(w.Outcome, TCommandOutcome::CannotCreateMetafile);
    }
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
    else { // a full disk, say: the drawing is on the window, but no metafile came of it
        MessageBox(w.WindowHandle(), "Cannot write metafile", "ERROR", MB_ICONHAND);
        ReportOutcome(w.Outcome, TCommandOutcome::CannotWriteMetafile);
    }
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
        if (end == TRunEnd::CannotOpen) {
            MessageBox(hwnd, "Cannot open file", "ERROR", MB_ICONHAND);
            ReportOutcome(w.Outcome, TCommandOutcome::CannotOpen);
        } else
            MessageBeep(EndBeep);
    }
    ReleaseCapture();
    ReleaseDC(hwnd, w.WindowDC);
}

TRunEnd InterpretDxf(TDrawingWindow& window, bool toMetafile) {
    // The run state holds the font table and four stores: too big for the stack of a deep run.
    auto session = std::make_unique<TDrawSession>();
    TDrawSession& s = *session;
    s.Window = &window;
    s.ToMetafile = toMetafile;
    if (!StartRun(s)) return TRunEnd::CannotOpen;
    do {
        if (!s.PairInHand) s.ReadPair(s.State);
        s.PairInHand = false;
        if (s.GroupCode == -1) {
            MessageBox(window.WindowHandle(), "Invalid File Structure", "ERROR", MB_ICONHAND);
            ReportOutcome(window.Outcome, TCommandOutcome::InvalidStructure);
            s.State = StateStopped;
            s.EndOfInput = true;
        }
        DispatchPair(s);
        // A header coordinate reads the pair after it itself; when that read meets the end of
        // the file on a code line, the pair it passes on is still to be reported.
    } while (!s.EndOfInput || s.PairInHand);
    EndRun(s);
    return TRunEnd::Read;
}

bool StartRun(TDrawSession& s) {
    LoadFont(s);
    if (IsDirectory(s.Window->FileName) || !s.Open(s.Window->FileName)) return false;
    InitStores(s, s.Window->WindowHandle());
    s.InsertRecordBudget = InsertBudgetBase + InsertBudgetPerByte * std::int64_t(s.FileSize());
    s.CurrentColour = StartColour;
    s.TextSize = 0.2;
    RECT client;
    GetClientRect(s.Window->WindowHandle(), &client);
    s.ClientWidth = std::int16_t(client.right - client.left);
    s.ClientHeight = std::int16_t(client.bottom - client.top);
    s.ClientLeft = std::int16_t(client.left);
    s.ClientTop = std::int16_t(client.top);
    s.WorldLeft = 0;
    s.WorldTop = 0;
    s.WorldRight = 100;
    s.WorldBottom = 100;
    s.State = StateBetweenSections;
    s.RawLine.Clear();
    s.Storing = true;
    s.PairInHand = false;
    s.PolylineFlags = 0;
    s.InBlock = false;
    s.InsertDepth = 0;
    s.BaseX = 0;
    s.BaseY = 0;
    return true;
}

void EndRun(TDrawSession& s) {
    ReleaseStores(s);
    s.Close();
}
