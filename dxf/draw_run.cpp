// The run driver and the interpreter loop.
#include "dxf/draw_session.h"
#include "dxf/group_codes.h"
#include "dxf/insert_budget.h"
#include "dxf/interpreter_states.h"
#include "platform/classlib/file_message.h"
#include "render/svg_target.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* MetafileExtension = ".WMF";
// What block insertions may draw in one run: half a billion records, and sixteen more for every
// byte of the file. Blocks inserted into blocks multiply: without a bound, a small file could ask
// for more records than any run could draw. The bound is what a person would wait for (half a
// minute or so of drawing); a drawing that reaches it is shown as far as it got, and said to be
// cut short.
#ifndef LUMIVEX_FUZZ_INSERT_BUDGET
constexpr std::int64_t InsertBudgetBase = 500'000'000;
constexpr std::int64_t InsertBudgetPerByte = 16;
#else
// The fuzz build's (tests/fuzz/CMakeLists.txt): a fuzzer looks for where the budget ends, not
// for a million records drawn under the sanitizers for every input.
constexpr std::int64_t InsertBudgetBase = LUMIVEX_FUZZ_INSERT_BUDGET;
constexpr std::int64_t InsertBudgetPerByte = 0;
#endif

// Linux opens a directory for reading too, but one in the metafile's place is neither a metafile
// to overwrite nor a name that a metafile can take. (The reader itself refuses a directory as
// the drawing.)
bool IsDirectory(const std::string& name) {
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Without waiting: a named pipe of the metafile's name has no writer to wait for.
bool CanOpenForReading(const std::string& name) {
    int f = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) return false;
    ::close(f);
    return true;
}

// Asks before an existing metafile is overwritten and creates the recording DC. False when the
// user declines. MetafileDC stays 0 when no metafile could be made; the user is told so.
bool PrepareMetafile(TDrawingWindow& w) {
    HWND hwnd = w.WindowHandle();
    std::string name;
    bool fits = MetafileName(w.FileName, name);
    const bool directory = fits && IsDirectory(name);
    if (fits && !directory && CanOpenForReading(name) &&
        MessageBox(hwnd, "OverWrite ?", "File already exists.", MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
        ReportOutcome(w.Outcome, TCommandOutcome::NotOverwritten);
        return false;
    }
    char buffer[FileNameSize] = {};
    if (fits && !directory) {
        std::memcpy(buffer, name.data(), name.size());
        RECT client;
        GetClientRect(hwnd, &client);
        w.MetafileDC = w.PortableMetafile
                           ? CreatePortableMetaFile(buffer, client.right - client.left,
                                                    client.bottom - client.top)
                           : CreateMetaFile(buffer);
    }
    if (!w.MetafileDC) {
        MessageBox(hwnd, NamingFile("Cannot create metafile", name).c_str(), "ERROR", MB_ICONHAND);
        ReportOutcome(w.Outcome, TCommandOutcome::CannotCreateMetafile);
    }
    return true;
}

void FinishMetafile(TDrawingWindow& w, TRunEnd end) {
    if (end != TRunEnd::Read) {
        DeleteDC(w.MetafileDC); // abandons the recording: no file, an earlier one stays
        return;
    }
    w.MetafileHandle = CloseMetaFile(w.MetafileDC);
    if (w.MetafileHandle)
        DeleteMetaFile(w.MetafileHandle);
    else { // a full disk, say: the drawing is on the window, but no metafile came of it
        std::string name;
        MetafileName(w.FileName, name);
        MessageBox(w.WindowHandle(), NamingFile("Cannot write metafile", name).c_str(), "ERROR",
                   MB_ICONHAND);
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
        if (w.Svg) w.Svg->Begin(client.right - client.left, client.bottom - client.top);
        SelectColourPen(w, recording, StartColour);
        HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        TRunEnd end = InterpretDxf(w, recording);
        if (recording) FinishMetafile(w, end);
        SetCursor(previous);
        if (end == TRunEnd::CannotOpen) {
            MessageBox(hwnd, NamingFile("Cannot open file", w.FileName).c_str(), "ERROR",
                       MB_ICONHAND);
            ReportOutcome(w.Outcome, TCommandOutcome::CannotOpen);
        } else if (end == TRunEnd::Changed) {
            MessageBox(hwnd, NamingFile("File changed while it was read", w.FileName).c_str(),
                       "ERROR", MB_ICONHAND);
            ReportOutcome(w.Outcome, TCommandOutcome::FileChanged);
        } else if (end == TRunEnd::Stopped) {
            ReportOutcome(w.Outcome, TCommandOutcome::Stopped); // the person knows: no message
        } else {
            MessageBeep(EndBeep);
        }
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

constexpr double UnsetExtent = 1e19; // and beyond: what writers put where they know no extents

// A run looks up from its reading every LookBytes of the file: whether the person wants it
// stopped and, once it has taken ProgressDelay, how far it has come.
constexpr std::uint64_t LookBytes = 64 * 1024;
constexpr DWORD ProgressDelay = 1000; // milliseconds

// What a run watches across its passes over the file (two when it measures first).
struct TRunWatch {
    TDrawingWindow* Window = nullptr;
    DWORD Start = GetTickCount();
    int Passes = 1;
    int Pass = 0;
    std::uint64_t Size = 0; // of the file; 0 for a pipe, which shows no progress
    std::uint64_t NextLook = LookBytes;
    int Shown = -1;
    bool Stopped = false;

    void BeginPass(int pass, std::uint64_t size) {
        Pass = pass;
        Size = size;
        NextLook = LookBytes;
    }
    // True when the run is to stop.
    bool Look(std::uint64_t offset) {
        NextLook = offset + LookBytes;
        if (StopRequested(Window->WindowHandle())) return Stopped = true;
        if (Size == 0 || GetTickCount() - Start < ProgressDelay) return false;
        const std::uint64_t done = std::uint64_t(Pass) * Size + std::min(offset, Size);
        const int percent = int(done * 100 / (std::uint64_t(Passes) * Size));
        if (percent != Shown) Window->ShowRunProgress(Shown = percent);
        return false;
    }
};

// Reads a pair, unless one is in hand, and dispatches it; an invalid group code stops the run and
// is reported to the window, when there is one to tell.
void NextPair(TDrawSession& s, TDrawingWindow* reportTo) {
    if (!s.Run.PairInHand) {
        // The end of the input stops the state: what waits in it is finished first.
        const std::int16_t state = s.Run.State;
        s.Reader.ReadPair(s.Run.State);
        if (s.Run.State != state && state == StateAwaitExtrusion) {
            s.Run.State = state;
            FinishAwaitingEntity(s);
            s.Run.State = StateStopped;
        }
    }
    s.Run.PairInHand = false;
    if (s.Reader.GroupCode == group::NotANumber) {
        FinishAwaitingEntity(s);
        if (reportTo) {
            MessageBox(reportTo->WindowHandle(), "Invalid File Structure", "ERROR", MB_ICONHAND);
            ReportOutcome(reportTo->Outcome, TCommandOutcome::InvalidStructure);
        }
        s.Run.State = StateStopped;
        s.Reader.EndOfInput = true;
    }
    DispatchPair(s);
}

// A header coordinate reads the pair after it itself; when that read meets the end of the file on
// a code line, the pair it passes on is still to be dispatched.
bool MorePairs(const TDrawSession& s) {
    return !s.Reader.EndOfInput || s.Run.PairInHand;
}

void ReadPairs(TDrawSession& s, TDrawingWindow* reportTo, TRunWatch* watch = nullptr) {
    do {
        NextPair(s, reportTo);
        if (watch && s.Reader.Offset() >= watch->NextLook && watch->Look(s.Reader.Offset())) return;
    } while (MorePairs(s));
}

// Reads until the HEADER section has ended or the ENTITIES section begins, whichever comes first:
// what the header says of the extents is known then.
void ReadHeader(TDrawSession& s) {
    do
        NextPair(s, nullptr);
    while (MorePairs(s) && !s.Run.HeaderRead && s.Run.Storing);
}

// What the measuring pass learnt: whether to fit, the box to fit, the file's version, and
// whether the drawing shows its paper space.
struct TFitPlan {
    bool Fit = false;
    TWorldBox Box;
    TFileStamp Stamp;
    bool PaperSpace = false;
};

// Only a file on disk can be read twice; a pipe is drawn as the header says.
bool IsRegularFile(const char* path) {
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The world box of what the file draws in the space given; false when it cannot be opened.
bool Measure(const char* path, HWND owner, bool paperSpace, TWorldBox& box) {
    auto session = std::make_unique<TDrawSession>();
    TDrawSession& s = *session;
    if (!StartRun(s, path, owner)) return false;
    s.Run.ShowPaperSpace = paperSpace;
    ReadPairs(s, nullptr);
    box = s.Measured.Box;
    EndRun(s);
    return true;
}

// False when the file cannot be opened.
bool PlanView(const TDrawingWindow& window, TFitPlan& plan, TRunWatch& watch) {
    if (!IsRegularFile(window.FileName)) return true;
    auto probe = std::make_unique<TDrawSession>();
    TDrawSession& p = *probe;
    if (!StartRun(p, window.FileName, window.WindowHandle())) return false;
    plan.Stamp = p.Reader.Stamp();
    ReadHeader(p);
    plan.Fit = window.FitToDrawing || ExtentsUnusable(p.Run, p.View);
    // A drawing saved with a paper-space layout in front may have nothing in model space: it then
    // shows its paper space, fitted. Without a fit, reading stops at its first model-space entity.
    const bool paperInFront = p.Run.TileMode == 0;
    if (plan.Fit) {
        watch.Passes = 2;
        watch.BeginPass(0, p.Reader.FileSize());
    }
    if (plan.Fit && MorePairs(p))
        ReadPairs(p, nullptr, &watch);
    else
        while (paperInFront && p.Run.ModelSpaceEntities == 0 && MorePairs(p))
            NextPair(p, nullptr);
    plan.Box = p.Measured.Box;
    plan.PaperSpace = paperInFront && p.Run.ModelSpaceEntities == 0 &&
                      p.Run.PaperSpaceEntities > 0 && !watch.Stopped;
    EndRun(p);
    if (!plan.PaperSpace) return true;
    plan.Fit = true;
    return Measure(window.FileName, window.WindowHandle(), true, plan.Box);
}

} // namespace

bool ExtentsUnusable(const TInterpreterState& run, const TView& header) {
    auto unset = [](double v) { return !(std::abs(v) < UnsetExtent); };
    const bool unsetMax = run.SawExtMax && (unset(header.WorldRight) || unset(header.WorldTop));
    const bool unsetMin = run.SawExtMin && (unset(header.WorldLeft) || unset(header.WorldBottom));
    const bool noSpan =
        run.SawExtMin && run.SawExtMax &&
        (header.WorldRight == header.WorldLeft || header.WorldTop == header.WorldBottom);
    return unsetMax || unsetMin || noSpan;
}

namespace {

TRunEnd InterpretWatched(TDrawingWindow& window, bool toMetafile, TRunWatch& watch) {
    TFitPlan plan;
    // A view the person chose needs nothing of the file to be known first.
    if (!window.ChosenView) {
        if (!PlanView(window, plan, watch)) return TRunEnd::CannotOpen;
        window.ShowsPaperSpace = plan.PaperSpace;
    }
    if (watch.Stopped) return TRunEnd::Stopped;
    // The run state holds the font table and four stores: too big for the stack of a deep run.
    auto session = std::make_unique<TDrawSession>(window, toMetafile);
    TDrawSession& s = *session;
    if (!StartRun(s, window.FileName, window.WindowHandle())) return TRunEnd::CannotOpen;
    s.Run.ShowPaperSpace = window.ShowsPaperSpace; // a chosen view keeps the space it had
    RECT client;
    GetClientRect(window.WindowHandle(), &client);
    s.View.ClientWidth = std::int16_t(client.right - client.left);
    s.View.ClientHeight = std::int16_t(client.bottom - client.top);
    s.View.ClientLeft = std::int16_t(client.left);
    s.View.ClientTop = std::int16_t(client.top);
    // A drawing that shows nothing keeps the view it had.
    if (plan.Fit && FitView(s.View, plan.Box)) s.HeaderView = &s.IgnoredHeader;
    if (window.ChosenView) {
        s.View.WorldLeft = window.ChosenView->WorldLeft;
        s.View.WorldRight = window.ChosenView->WorldRight;
        s.View.WorldTop = window.ChosenView->WorldTop;
        s.View.WorldBottom = window.ChosenView->WorldBottom;
        s.View.CutsFarLines = true;
        s.HeaderView = &s.IgnoredHeader;
    }
    // What was measured must be what is drawn: never a mix of two versions of the file.
    TRunEnd end = TRunEnd::Read;
    if (plan.Fit && !(s.Reader.Stamp() == plan.Stamp)) {
        end = TRunEnd::Changed;
    } else {
        // A file that grows or shrinks while it is drawn is not drawn from two versions either.
        const TFileStamp opened = s.Reader.Stamp();
        const bool onDisk = s.Reader.OnDisk();
        watch.BeginPass(watch.Passes - 1, s.Reader.FileSize());
        ReadPairs(s, &window, &watch);
        if (watch.Stopped)
            end = TRunEnd::Stopped;
        else if (onDisk && !(s.Reader.Stamp() == (plan.Fit ? plan.Stamp : opened)))
            end = TRunEnd::Changed;
    }
    if (end == TRunEnd::Read && s.Blocks.CutShort) {
        MessageBox(window.WindowHandle(), "Drawing cut short", "ERROR", MB_ICONHAND);
        ReportOutcome(window.Outcome, TCommandOutcome::CutShort);
    }
    window.RunView = s.View;
    EndRun(s);
    return end;
}

} // namespace

TRunEnd InterpretDxf(TDrawingWindow& window, bool toMetafile) {
    TRunWatch watch{.Window = &window};
    TRunEnd end = InterpretWatched(window, toMetafile, watch);
    if (watch.Shown >= 0) window.ShowRunProgress(-1);
    return end;
}

bool MeasureDxf(const char* path, TWorldBox& box) {
    return Measure(path, nullptr, false, box);
}

bool StartRun(TDrawSession& s, const char* path, HWND owner) {
    LoadFont(s.Font);
    if (!s.Reader.Open(path)) return false; // a directory is no drawing: it does not open
    InitStores(s.Tables, owner);
    s.Blocks.RecordBudget = InsertBudget(s.Reader.FileSize());
    PickOutput(s);
    return true;
}

namespace {
std::int64_t testInsertBudget = -1;
} // namespace

std::int64_t InsertBudget(std::uint64_t fileBytes) {
    if (testInsertBudget >= 0) return testInsertBudget;
    return InsertBudgetBase + InsertBudgetPerByte * std::int64_t(fileBytes);
}

void SetInsertBudgetForTests(std::int64_t base) {
    testInsertBudget = base;
}

void EndRun(TDrawSession& s) {
    ReleaseStores(s.Tables);
    s.Reader.Close();
}
