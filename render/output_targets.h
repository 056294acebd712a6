// Output targets and pens: every drawing call of a run goes out through SelectColourPen,
// OutMoveTo, OutLineTo and OutPolygon, to the window's DC and, while a metafile is recorded, to
// the metafile's DC too: the window first, then the same call on the metafile, then on the
// window's SVG picture when it has one.
#pragma once

#include "platform/win16.h"
#include "render/view_transform.h"
#include "store/command_outcome.h"

#include <climits>
#include <cstdint>
#include <optional>

class TSvgTarget;

constexpr int PenCount = 16;
// The beep that tells a drawing run or a metafile's playing has ended.
constexpr UINT EndBeep = 1000;
// Any path the system can open (NUL included).
constexpr int FileNameSize = PATH_MAX;

// The 16 pen colours by slot; slots 1 to 7 are the DXF standard colours of those numbers.
extern const COLORREF PenPalette[PenCount];

// What a drawing run needs of the main window: its handle, the DCs of the run, the metafile
// handle, the pens and the path buffer that the file dialog fills. The pens live as long as the
// window: made by the constructor, slot 0 first, deleted by the destructor in the same order.
class TDrawingWindow {
  public:
    TDrawingWindow();
    virtual ~TDrawingWindow();
    TDrawingWindow(const TDrawingWindow&) = delete;
    TDrawingWindow& operator=(const TDrawingWindow&) = delete;

    virtual HWND WindowHandle() const = 0;
    // A run that has taken long says how far it has come, in percent of the file read, each time
    // that changes; -1 once it is over.
    virtual void ShowRunProgress(int /*percent*/) {}

    HMETAFILE MetafileHandle;
    HDC MetafileDC;
    HDC WindowDC;
    HPEN Pens[PenCount];
    char FileName[FileNameSize] = {};
    TCommandOutcome Outcome = TCommandOutcome::Done; // of the command; the run reports into it
    // Every DXF run fits its view to the drawing, whatever the header says.
    bool FitToDrawing = false;
    // "DXF ==> MetaFile" writes a portable metafile (CreatePortableMetaFile) of the client size.
    bool PortableMetafile = false;
    // The view the last DXF run drew with.
    TView RunView;
    // The view the person zoomed or panned to: a DXF run draws with its world rectangle, neither
    // the header's nor the fitted one. None: the drawing's own view.
    std::optional<TView> ChosenView;
    // Whether the last run that planned its view showed paper space (model space being empty).
    bool ShowsPaperSpace = false;
    // Where a DXF run also writes its picture as SVG; none when null. Its owner commits it.
    TSvgTarget* Svg = nullptr;
};

// The pen slot of a colour number: rounded (halves away from zero), then AND 15 on the two's
// complement integer. A number too large for an integer saturates first, so 1e30 takes slot 15.
int PenSlot(double colour);

void SelectColourPen(TDrawingWindow& window, bool toMetafile, double colour);
void OutMoveTo(TDrawingWindow& window, bool toMetafile, std::int16_t x, std::int16_t y);
void OutLineTo(TDrawingWindow& window, bool toMetafile, std::int16_t x, std::int16_t y);
// A polygon outlined with the colour's pen and filled with a brush of the same colour, made for
// it and deleted after; each DC gets its own brush back.
void OutPolygon(TDrawingWindow& window, bool toMetafile, const POINT* points, int count,
                double colour);
