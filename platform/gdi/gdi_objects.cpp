// The GDI object table: pens, brushes, bitmaps, metafiles and DCs behind typed handles.
#include "platform/gdi/gdi_objects.h"

#include <vector>

namespace platform::gdi {
namespace {

using Entry = HandleTable::Entry;

// The largest bitmap we make: far above any screen, far below what would exhaust memory.
constexpr long long MaxBitmapPixels = 1ll << 26;

// State that GDI keeps beside the shared handle table. liveDCs changes only in Add and Free, so it
// stays right as long as DCs are made and freed through those two.
struct Table {
    std::vector<std::uint32_t> liveDCs; // handles of the live DCs, few at any time
    // Indexed directly by the stock constants, WHITE_BRUSH 0 to NULL_PEN 8; the slots are empty
    // until MakeStockObjects has run.
    HGDIOBJ stock[NULL_PEN + 1];
    HBITMAP stockBitmap;
};

// Never destroyed, as the handle table: objects freed while the program ends still find it.
Table& table() {
    static Table* t = new Table;
    return *t;
}

// A handle of 0 means that nothing was added, so it is not listed as a live DC either.
std::uint32_t Add(ObjectKind kind, std::unique_ptr<GdiObject> object, bool stock = false) {
    std::uint32_t value = Handles().Add(kind, std::move(object), stock);
    if (value && kind == ObjectKind::DC) table().liveDCs.push_back(value);
    return value;
}

Entry* Find(std::uint32_t value) {
    return Handles().Find(value);
}

// The kind must be read before Remove takes the entry away, as it alone tells whether liveDCs has
// to change.
void Free(std::uint32_t value) {
    Entry* e = Find(value);
    if (e && e->kind == ObjectKind::DC) std::erase(table().liveDCs, value);
    Handles().Remove(value); // the object (and a recording it holds) goes last
}

bool IsGdiObjectKind(ObjectKind kind) {
    return kind == ObjectKind::Pen || kind == ObjectKind::Brush || kind == ObjectKind::Bitmap ||
           kind == ObjectKind::Metafile;
}

template <typename T>
T* Get(std::uint32_t value, ObjectKind kind) {
    return Handles().Get<T>(value, kind);
}

// Walks a copy of the list, so f may make or free DCs without upsetting the loop. A DC freed on
// the way is skipped, because its handle is looked up again just before the call.
template <typename F>
void ForEachDC(F f) {
    for (std::uint32_t value : std::vector<std::uint32_t>(table().liveDCs))
        if (DeviceContext* dc = Get<DeviceContext>(value, ObjectKind::DC)) f(*dc);
}

void MakeStockObjects() {
    Table& t = table();
    // The white brush is made first and stands for the whole set, the stock bitmap included, so
    // later calls return here.
    if (t.stock[WHITE_BRUSH]) return;
    auto brush = [](COLORREF c, UINT style = BS_SOLID) {
        return HGDIOBJ(Add(ObjectKind::Brush, std::make_unique<BrushData>(style, c), true));
    };
    auto pen = [](COLORREF c, int style = PS_SOLID) {
        return HGDIOBJ(Add(ObjectKind::Pen, std::make_unique<PenData>(style, 1, c), true));
    };
    t.stock[WHITE_BRUSH] = brush(RGB(255, 255, 255));
    t.stock[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
    t.stock[GRAY_BRUSH] = brush(RGB(128, 128, 128));
    t.stock[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
    t.stock[BLACK_BRUSH] = brush(RGB(0, 0, 0));
    t.stock[NULL_BRUSH] = brush(0, BS_NULL);
    t.stock[WHITE_PEN] = pen(RGB(255, 255, 255));
    t.stock[BLACK_PEN] = pen(RGB(0, 0, 0));
    t.stock[NULL_PEN] = pen(0, PS_NULL);
    // The one-pixel bitmap that each new memory DC starts with. As a stock object it may be in
    // several DCs at once, which is why it never takes a selectedInto.
    auto bitmap = std::make_unique<BitmapData>();
    bitmap->surface.Resize(1, 1);
    t.stockBitmap = HBITMAP(Add(ObjectKind::Bitmap, std::move(bitmap), true));
}

// Sets the handle and the cached paint values together. Changing dc.pen alone would leave lines
// drawn in the colour of the pen before it.
void UsePen(DeviceContext& dc, HPEN handle, const PenData& pen) {
    dc.pen = handle;
    dc.penPaints = pen.style != PS_NULL;
    dc.penPixel = PixelFromColour(pen.colour);
}

// Gives a new DC its default objects and enters it in the table. The caller must have set kind,
// which decides whether a bitmap is selected. The stock objects are made first because their
// handles are looked up and dereferenced below.
HDC AddDC(std::unique_ptr<DeviceContext> dc) {
    MakeStockObjects();
    HPEN blackPen(table().stock[BLACK_PEN]);
    UsePen(*dc, blackPen, *FindPen(blackPen));
    dc->brush = HBRUSH(table().stock[WHITE_BRUSH]);
    // A display DC keeps the surface its creator gave it, and a metafile DC keeps none, so its
    // drawing calls have no pixels to reach.
    if (dc->kind == DcKind::Memory) {
        dc->bitmap = table().stockBitmap;
        dc->surface = &FindBitmap(dc->bitmap)->surface;
    }
    return HDC(Add(ObjectKind::DC, std::move(dc)));
}

// Asks each live DC instead of keeping use counts on the objects. A pen or brush may be current in
// several DCs, and one of them is enough to block its deletion.
bool SelectedAnywhere(HGDIOBJ object) {
    bool found = false;
    ForEachDC([&](DeviceContext& dc) {
        if (dc.pen == object || dc.brush == object || dc.bitmap == object) found = true;
    });
    return found;
}

} // namespace

const PenData* FindPen(HGDIOBJ object) {
    return Get<PenData>(object.value, ObjectKind::Pen);
}
const BrushData* FindBrush(HGDIOBJ object) {
    return Get<BrushData>(object.value, ObjectKind::Brush);
}
BitmapData* FindBitmap(HGDIOBJ object) {
    return Get<BitmapData>(object.value, ObjectKind::Bitmap);
}
MetafileData* FindMetafile(HMETAFILE metafile) {
    return Get<MetafileData>(metafile.value, ObjectKind::Metafile);
}
DeviceContext* FindDC(HDC dc) {
    return Get<DeviceContext>(dc.value, ObjectKind::DC);
}

// A DC handle gives an empty result even when it is live, so DeleteObject refuses it.
std::optional<ObjectKind> KindOf(HGDIOBJ object) {
    Entry* e = Find(object.value);
    if (!e || !IsGdiObjectKind(e->kind)) return std::nullopt;
    return e->kind;
}

bool IsStockObject(HGDIOBJ object) {
    Entry* e = Find(object.value);
    return e && e->stock;
}

// The DC keeps the bare pointer and does not own the surface, so the surface has to outlive it.
HDC CreateSurfaceDC(Surface* surface) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Display;
    dc->surface = surface;
    return AddDC(std::move(dc));
}

HDC CreateRecordingDC(std::unique_ptr<MetafileRecording> recording) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Metafile;
    dc->recording = std::move(recording);
    return AddDC(std::move(dc));
}

std::unique_ptr<MetafileRecording> TakeRecording(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || dc->kind != DcKind::Metafile) return nullptr;
    // The recording is moved out before Free, which destroys the DC with all it still owns; left
    // inside, the recording would be abandoned instead of handed over.
    std::unique_ptr<MetafileRecording> recording = std::move(dc->recording);
    Free(handle.value);
    return recording;
}

void FreeDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return;
    // Releases the bitmap so that another memory DC can select it. The stock bitmap fails the
    // comparison, as its selectedInto stays empty, and a DC without a bitmap finds none.
    if (BitmapData* b = FindBitmap(dc->bitmap); b && b->selectedInto == handle)
        b->selectedInto = nullptr;
    Free(handle.value);
}

HMETAFILE AddMetafile(std::unique_ptr<MetafileData> data) {
    return HMETAFILE(Add(ObjectKind::Metafile, std::move(data)));
}

bool FreeMetafile(HMETAFILE metafile) {
    if (!FindMetafile(metafile)) return false;
    Free(metafile.value);
    return true;
}

int LiveObjectCount(ObjectKind kind) {
    return Handles().Count(kind, false);
}

void AbandonRecordings() {
    // A copy again, since Free erases from liveDCs during the loop. Freeing the DC destroys its
    // recording, whose destructor does the abandoning.
    for (std::uint32_t value : std::vector<std::uint32_t>(table().liveDCs)) {
        DeviceContext* dc = Get<DeviceContext>(value, ObjectKind::DC);
        if (dc && dc->kind == DcKind::Metafile) Free(value);
    }
}

int LiveDCCount() {
    return int(table().liveDCs.size());
}

} // namespace platform::gdi

using namespace platform::gdi;

HPEN CreatePen(int style, int width, COLORREF colour) {
    return HPEN(Add(ObjectKind::Pen, std::make_unique<PenData>(style, width, colour)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return HBRUSH(Add(ObjectKind::Brush, std::make_unique<BrushData>(BS_SOLID, colour)));
}

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > NULL_PEN) return nullptr;
    MakeStockObjects();
    return table().stock[index];
}

// Pens and brushes go on to the recording at the end, while bitmaps return from their own case.
// Each failure returns before the DC is changed.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = FindDC(handle);
    Entry* e = Find(object.value);
    if (!dc || !e) return nullptr;
    HGDIOBJ old;
    switch (e->kind) {
    case ObjectKind::Pen:
        old = dc->pen;
        UsePen(*dc, HPEN(object), static_cast<const PenData&>(*e->object));
        break;
    case ObjectKind::Brush:
        old = dc->brush;
        dc->brush = HBRUSH(object);
        break;
    case ObjectKind::Bitmap: {
        auto& bitmap = static_cast<BitmapData&>(*e->object);
        if (dc->kind != DcKind::Memory) return nullptr;
        // A bitmap that another DC holds is refused, but selecting it again into the same DC is
        // allowed.
        if (!e->stock && bitmap.selectedInto && bitmap.selectedInto != handle) return nullptr;
        // The old bitmap is released before the new one is marked. When both are the same bitmap,
        // the other order would clear the mark just set and let a second DC take it.
        if (BitmapData* previous = FindBitmap(dc->bitmap)) previous->selectedInto = nullptr;
        if (!e->stock) bitmap.selectedInto = handle;
        old = dc->bitmap;
        dc->bitmap = HBITMAP(object);
        dc->surface = &bitmap.surface;
        return old;
    }
    default:
        return nullptr;
    }
    if (dc->recording) dc->recording->SelectObject(object, e->kind);
    return old;
}

BOOL DeleteObject(HGDIOBJ object) {
    std::optional<ObjectKind> kind = KindOf(object);
    if (!kind || *kind == ObjectKind::Metafile) return FALSE;
    // Reports success without freeing anything, so callers can delete stock objects like their
    // own.
    if (IsStockObject(object)) return TRUE;
    if (SelectedAnywhere(object)) return FALSE;
    // Recordings are told while the handle is still live, because after Free it could no longer be
    // looked up. An object still selected has been refused above, so no DC is left with a dead
    // handle.
    ForEachDC([&](DeviceContext& dc) {
        if (dc.recording) dc.recording->ObjectDeleted(object);
    });
    Free(object.value);
    return TRUE;
}

// The argument is ignored, so a null handle serves as well. Until a bitmap is selected, drawing
// lands on the one-pixel stock bitmap.
HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Memory;
    return AddDC(std::move(dc));
}

// Display DCs are refused here; whoever made one frees it with FreeDC.
BOOL DeleteDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || dc->kind == DcKind::Display) return FALSE;
    FreeDC(handle);
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    if (!FindDC(handle) || width <= 0 || height <= 0) return nullptr;
    // Widened before multiplying, since 65536 x 65536 would overflow an int. The limit is 67108864
    // pixels, so 8192 x 8192 is just accepted.
    if ((long long)width * height > MaxBitmapPixels) return nullptr;
    auto bitmap = std::make_unique<BitmapData>();
    bitmap->surface.Resize(width, height);
    return HBITMAP(Add(ObjectKind::Bitmap, std::move(bitmap)));
}

DWORD MoveTo(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return 0;
    // WORD strips the sign extension, which would otherwise flood the half that holds y: a
    // position of -1, 2 gives 0x0002FFFF.
    DWORD previous = DWORD(WORD(dc->x)) | (DWORD(WORD(dc->y)) << 16);
    // The position wraps to 16 bits, so 70000 becomes 4464, and the recording below gets the
    // wrapped values, the same ones the DC keeps.
    dc->x = std::int16_t(x);
    dc->y = std::int16_t(y);
    if (dc->recording) dc->recording->MoveTo(dc->x, dc->y);
    return previous;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !dc->surface || !dc->surface->Contains(x, y)) return CLR_INVALID;
    dc->surface->Settle();
    return platform::ColourFromPixel(dc->surface->At(x, y));
}
