// Inside GDI: its objects in the handle table, device contexts, and the hooks through which a
// metafile DC records the calls made on it. Only platform/ includes this.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/handle_table.h"

#include <memory>
#include <optional>

namespace platform::gdi {

// GDI's kinds of handle: Pen, Brush, Bitmap, Metafile and DC.
using ObjectKind = HandleKind;

// Everything GDI keeps in the handle table.
struct GdiObject : HandleObject {};

struct PenData : GdiObject {
    PenData(int penStyle, int penWidth, COLORREF penColour)
        : style(penStyle), width(penWidth), colour(penColour) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct BrushData : GdiObject {
    BrushData(UINT brushStyle, COLORREF brushColour) : style(brushStyle), colour(brushColour) {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
};

struct BitmapData : GdiObject {
    Surface surface;
    HDC selectedInto; // the memory DC that holds it, 0 when none
};

// What a loaded metafile handle holds; metafile_player.cpp derives the real thing from it.
struct MetafileData : GdiObject {};

// The record-writing side of a metafile DC. The DC core calls these after it has done its own
// bookkeeping; metafile_recorder.cpp implements them.
class MetafileRecording {
  public:
    virtual ~MetafileRecording() = default; // abandons an unfinished recording
    // A pen or brush was selected.
    virtual void SelectObject(HGDIOBJ object, ObjectKind kind) = 0;
    virtual void MoveTo(std::int16_t x, std::int16_t y) = 0;
    virtual void LineTo(std::int16_t x, std::int16_t y) = 0;
    virtual void Polygon(const POINT* points, int count) = 0;
    // Polygons filled as one; a recording that keeps no file may leave it out.
    virtual void PolyPolygon(const POINT* /*points*/, const int* /*counts*/, int /*polygons*/) {}
    // The object is being deleted: a recording that holds it in its object table frees the index.
    virtual void ObjectDeleted(HGDIOBJ object) = 0;
};

enum class DcKind : std::uint8_t { Display, Memory, Metafile };

struct DeviceContext : GdiObject {
    DcKind kind = DcKind::Memory;
    Surface* surface = nullptr; // Display: the window's; Memory: the selected bitmap's
    HPEN pen;
    HBRUSH brush;
    HBITMAP bitmap; // Memory DCs only
    std::int16_t x = 0;
    std::int16_t y = 0;
    // What the selected pen paints: lines are drawn without looking the pen up (a selected pen
    // cannot be deleted, so this stays true).
    bool penPaints = false;
    Pixel penPixel = 0;
    std::unique_ptr<MetafileRecording> recording; // Metafile DCs only
};

// Look-ups: null for a null, stale or wrong-kind handle.
const PenData* FindPen(HGDIOBJ object);
const BrushData* FindBrush(HGDIOBJ object);
BitmapData* FindBitmap(HGDIOBJ object);
MetafileData* FindMetafile(HMETAFILE metafile);
DeviceContext* FindDC(HDC dc);
std::optional<ObjectKind> KindOf(HGDIOBJ object); // empty when it names no live object
bool IsStockObject(HGDIOBJ object);

// Makes a DC that draws straight onto a surface owned elsewhere (a window's pixels). USER uses
// this for GetDC and BeginPaint; FreeDC frees any DC without the checks of DeleteDC.
HDC CreateSurfaceDC(Surface* surface);
// Makes a metafile DC around a recording.
HDC CreateRecordingDC(std::unique_ptr<MetafileRecording> recording);
// Takes the recording out of a metafile DC and frees the DC.
std::unique_ptr<MetafileRecording> TakeRecording(HDC dc);
void FreeDC(HDC dc);

HMETAFILE AddMetafile(std::unique_ptr<MetafileData> data);
bool FreeMetafile(HMETAFILE metafile);

// Abandons every recording still open (the process is about to end).
void AbandonRecordings();

// The live objects of each kind, for the tests' leak checks.
int LiveObjectCount(ObjectKind kind);
int LiveDCCount();

} // namespace platform::gdi
