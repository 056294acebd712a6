// The GDI object table: pens, brushes, bitmaps, metafiles and DCs behind typed handles.
#include "platform/gdi/gdi_objects.h"

#include <vector>

namespace platform::gdi {
namespace {

struct Entry {
    std::uint32_t generation = 0;
    std::optional<ObjectKind> kind; // empty: a free slot
    bool stock = false;
    std::unique_ptr<GdiObject> object;
};

// Handle values: slot index in the low 20 bits, a generation count above, never 0.
constexpr std::uint32_t SlotBits = 20;
constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;
constexpr std::uint32_t GenerationMask = (1u << (32 - SlotBits)) - 1;

// The largest bitmap we make: far above any screen, far below what would exhaust memory.
constexpr long long MaxBitmapPixels = 1ll << 26;

struct Table {
    std::vector<Entry> entries = std::vector<Entry>(1); // slot 0 is the null handle
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> liveDCs; // slots of the live DCs, few at any time
    HGDIOBJ stock[NULL_PEN + 1];
    HBITMAP stockBitmap;
};

// Made on first use and never destroyed, so that objects freed while the program ends (a
// window's pens, say) still find it. A plain pointer, not a static inside the function: every
// drawing call looks objects up, and a guarded static costs a call each time.
Table* theTable = nullptr;

[[gnu::noinline]] Table& MakeTable() {
    theTable = new Table;
    return *theTable;
}

Table& table() {
    return theTable ? *theTable : MakeTable();
}

std::uint32_t Add(ObjectKind kind, std::unique_ptr<GdiObject> object, bool stock = false) {
    Table& t = table();
    std::uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = std::uint32_t(t.entries.size());
        if (slot > SlotMask) return 0;
        t.entries.emplace_back();
    }
    Entry& e = t.entries[slot];
    e.generation = (e.generation + 1) & GenerationMask;
    if (e.generation == 0) e.generation = 1;
    e.kind = kind;
    e.stock = stock;
    e.object = std::move(object);
    if (kind == ObjectKind::DC) t.liveDCs.push_back(slot);
    return (e.generation << SlotBits) | slot;
}

Entry* Find(std::uint32_t value) {
    std::vector<Entry>& entries = table().entries;
    std::uint32_t slot = value & SlotMask;
    if (slot >= entries.size()) return nullptr; // slot 0 never has a kind
    Entry& e = entries[slot];
    if (!e.kind || e.generation != (value >> SlotBits)) return nullptr;
    return &e;
}

void Free(std::uint32_t value) {
    Table& t = table();
    std::uint32_t slot = value & SlotMask;
    Entry& e = t.entries[slot];
    if (e.kind == ObjectKind::DC) std::erase(t.liveDCs, slot);
    std::unique_ptr<GdiObject> old = std::move(e.object);
    e.kind.reset();
    t.freeSlots.push_back(slot);
    // old (and a recording it holds) is destroyed here, after the table is consistent again
}

template <typename T>
T* Get(std::uint32_t value, ObjectKind kind) {
    Entry* e = Find(value);
    return e && e->kind == kind ? static_cast<T*>(e->object.get()) : nullptr;
}

template <typename F>
void ForEachDC(F f) {
    Table& t = table();
    for (std::uint32_t slot : std::vector<std::uint32_t>(t.liveDCs))
        f(static_cast<DeviceContext&>(*t.entries[slot].object));
}

void MakeStockObjects() {
    Table& t = table();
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
    auto bitmap = std::make_unique<BitmapData>();
    bitmap->surface.Resize(1, 1);
    t.stockBitmap = HBITMAP(Add(ObjectKind::Bitmap, std::move(bitmap), true));
}

void UsePen(DeviceContext& dc, HPEN handle, const PenData& pen) {
    dc.pen = handle;
    dc.penPaints = pen.style != PS_NULL;
    dc.penPixel = PixelFromColour(pen.colour);
}

HDC AddDC(std::unique_ptr<DeviceContext> dc) {
    MakeStockObjects();
    HPEN blackPen(table().stock[BLACK_PEN]);
    UsePen(*dc, blackPen, *FindPen(blackPen));
    dc->brush = HBRUSH(table().stock[WHITE_BRUSH]);
    if (dc->kind == DcKind::Memory) {
        dc->bitmap = table().stockBitmap;
        dc->surface = &FindBitmap(dc->bitmap)->surface;
    }
    return HDC(Add(ObjectKind::DC, std::move(dc)));
}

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

std::optional<ObjectKind> KindOf(HGDIOBJ object) {
    Entry* e = Find(object.value);
    if (!e || e->kind == ObjectKind::DC) return std::nullopt;
    return e->kind;
}

bool IsStockObject(HGDIOBJ object) {
    Entry* e = Find(object.value);
    return e && e->stock;
}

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
    std::unique_ptr<MetafileRecording> recording = std::move(dc->recording);
    Free(handle.value);
    return recording;
}

void FreeDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return;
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
    int n = 0;
    for (const Entry& e : table().entries)
        n += !e.stock && e.kind == kind;
    return n;
}

void AbandonRecordings() {
    Table& t = table();
    for (std::uint32_t slot : std::vector<std::uint32_t>(t.liveDCs)) {
        Entry& e = t.entries[slot];
        if (static_cast<DeviceContext&>(*e.object).kind == DcKind::Metafile)
            Free((e.generation << SlotBits) | slot);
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

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = FindDC(handle);
    Entry* e = Find(object.value);
    if (!dc || !e) return nullptr;
    HGDIOBJ old;
    switch (*e->kind) {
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
        if (!e->stock && bitmap.selectedInto && bitmap.selectedInto != handle) return nullptr;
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
    if (dc->recording) dc->recording->SelectObject(object, *e->kind);
    return old;
}

BOOL DeleteObject(HGDIOBJ object) {
    std::optional<ObjectKind> kind = KindOf(object);
    if (!kind || *kind == ObjectKind::Metafile) return FALSE;
    if (IsStockObject(object)) return TRUE;
    if (SelectedAnywhere(object)) return FALSE;
    ForEachDC([&](DeviceContext& dc) {
        if (dc.recording) dc.recording->ObjectDeleted(object);
    });
    Free(object.value);
    return TRUE;
}

HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Memory;
    return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || dc->kind == DcKind::Display) return FALSE;
    FreeDC(handle);
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    if (!FindDC(handle) || width <= 0 || height <= 0) return nullptr;
    if ((long long)width * height > MaxBitmapPixels) return nullptr;
    auto bitmap = std::make_unique<BitmapData>();
    bitmap->surface.Resize(width, height);
    return HBITMAP(Add(ObjectKind::Bitmap, std::move(bitmap)));
}

DWORD MoveTo(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return 0;
    DWORD previous = DWORD(WORD(dc->x)) | (DWORD(WORD(dc->y)) << 16);
    dc->x = std::int16_t(x);
    dc->y = std::int16_t(y);
    if (dc->recording) dc->recording->MoveTo(dc->x, dc->y);
    return previous;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !dc->surface || !dc->surface->Contains(x, y)) return CLR_INVALID;
    return platform::ColourFromPixel(dc->surface->At(x, y));
}
