// Loading and playing metafiles: GetMetaFile checks a file's headers and keeps it open;
// PlayMetaFile streams its records onto a DC through the public drawing calls.
//
// A file that states nothing about its coordinates (our own plain files) plays in the DC's
// pixels, call for call as it was recorded. A file that states a picture frame, through a
// placeable header's box or a window extent before its first drawing, is shown whole: its frame
// is fitted into the DC's surface with its aspect kept and centred, the way a program sets the
// viewport before it plays a picture. A placeable file is a picture made for paper: its box is
// filled white first.
//
// What the raster cannot do is approximated and bounded: a wide pen is drawn as parallel
// one-pixel lines (at most MaxPenPixels), dashes are cut from one-pixel lines, hatched brushes
// fill solid in their colour, curves are polygons, and text is shown as one box outline a
// character at the font's height in the text colour. Bitmaps, escapes, regions and palettes are
// skipped.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile_format.h"
#include "platform/gdi/metafile_index_pool.h"
#include "platform/gdi/metafile_reader.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform::gdi {
namespace {

constexpr int PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4;
constexpr int MaxPenPixels = 16; // each pixel of width is one more line to draw
constexpr std::size_t MaxSavedStates = 1024;
// Points given to the DC stay this far around the surface, well inside 16 bits.
constexpr double ClipMargin = 1024;
constexpr double SafeCoordinate = 30000;

struct PointD {
    double x = 0, y = 0;
};

enum class SlotKind : std::uint8_t { None, Pen, Brush, Font };

struct FontInfo {
    std::int16_t height = 0;     // logical; negative: the character height, positive: the cell's
    std::int16_t escapement = 0; // tenths of a degree, counter-clockwise
};

// What the player knows of one object of the table beside the handle it made.
struct Slot {
    HGDIOBJ handle;
    SlotKind kind = SlotKind::None;
    wmf::LogPen pen;
    FontInfo font;
    std::uint32_t serial = 0;
};

// The objects that a playback has made, by metafile index. Slots of objects that we cannot make
// (palettes, regions, pattern brushes) are held empty, so later indices stay right.
class PlaybackObjects {
  public:
    explicit PlaybackObjects(std::size_t size) : slots_(size), indices_(std::uint32_t(size)) {}
    PlaybackObjects(const PlaybackObjects&) = delete;
    PlaybackObjects& operator=(const PlaybackObjects&) = delete;
    ~PlaybackObjects() {
        for (const Slot& slot : slots_)
            DeleteObject(slot.handle);
        for (HGDIOBJ object : orphans_)
            DeleteObject(object);
    }

    // Takes the lowest free index; a full table drops the object.
    void Add(Slot slot) {
        if (std::optional<std::uint16_t> index = indices_.Take()) {
            slot.serial = ++serial_;
            slots_[*index] = slot;
        } else {
            DeleteObject(slot.handle);
        }
    }
    const Slot* At(std::uint16_t index) const {
        return indices_.IsTaken(index) ? &slots_[index] : nullptr;
    }
    void Remove(std::uint16_t index) {
        if (!indices_.Give(index)) return;
        // Still selected into the DC: it is deleted once the DC has its own objects back.
        if (!DeleteObject(slots_[index].handle)) orphans_.push_back(slots_[index].handle);
        slots_[index] = Slot{};
    }

  private:
    std::vector<Slot> slots_;
    IndexPool indices_;
    std::vector<HGDIOBJ> orphans_;
    std::uint32_t serial_ = 0;
};

// The file's own mapping from logical units to the device it was made for.
struct Mapping {
    std::uint16_t mode = wmf::MM_TEXT;
    double windowX = 0, windowY = 0, windowW = 1, windowH = 1;
    double viewX = 0, viewY = 0, viewW = 1, viewH = 1;
};

// A selection to come back to at RESTOREDC: an index of the table, valid while its serial holds.
struct Selection {
    std::uint16_t index = 0;
    std::uint32_t serial = 0; // 0: the DC's own object
};

struct DrawState {
    Mapping map;
    COLORREF textColour = RGB(0, 0, 0);
    std::uint16_t textAlign = 0;
    Selection pen, brush;
    wmf::LogPen penLog{PS_SOLID, 1, 0};
    bool brushPaints = true;
    FontInfo font;
};

double NonZero(double v) {
    return v == 0 ? 1 : v;
}

// Pixels a metric unit is worth on a device of 96 dots an inch.
double MetricScale(std::uint16_t mode) {
    switch (mode) {
    case wmf::MM_LOMETRIC:
        return 96.0 / 254.0;
    case wmf::MM_HIMETRIC:
        return 96.0 / 2540.0;
    case wmf::MM_LOENGLISH:
        return 0.96;
    case wmf::MM_HIENGLISH:
        return 0.096;
    case wmf::MM_TWIPS:
        return 96.0 / 1440.0;
    default:
        return 0;
    }
}

// The part of the segment inside the box, or false when none is.
bool ClipSegment(PointD& a, PointD& b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, a.x - x0) || !edge(dx, x1 - a.x) || !edge(-dy, a.y - y0) || !edge(dy, y1 - a.y))
        return false;
    PointD from{a.x + t0 * dx, a.y + t0 * dy}, to{a.x + t1 * dx, a.y + t1 * dy};
    a = from;
    b = to;
    return true;
}

// The polygon cut to the box (Sutherland-Hodgman): inside a convex box, the even-odd inside of
// the cut polygon is that of the whole.
void ClipPolygon(std::vector<PointD>& points, double x0, double y0, double x1, double y1) {
    std::vector<PointD> out;
    auto pass = [&](auto inside, auto cross) {
        out.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            PointD a = points[i], b = points[(i + 1) % points.size()];
            bool ina = inside(a), inb = inside(b);
            if (ina) out.push_back(a);
            if (ina != inb) out.push_back(cross(a, b));
        }
        points.swap(out);
    };
    auto atX = [](double x) {
        return [x](PointD a, PointD b) {
            return PointD{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    auto atY = [](double y) {
        return [y](PointD a, PointD b) {
            return PointD{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    pass([&](PointD p) { return p.x >= x0; }, atX(x0));
    pass([&](PointD p) { return p.x <= x1; }, atX(x1));
    pass([&](PointD p) { return p.y >= y0; }, atY(y0));
    pass([&](PointD p) { return p.y <= y1; }, atY(y1));
}

int Round(double v) {
    if (!std::isfinite(v)) return 0;
    return int(std::lround(std::clamp(v, -SafeCoordinate, SafeCoordinate)));
}

// A count from a size in pixels, however large or undefined the size.
int Steps(double v, int low, int high) {
    if (!(v >= low)) return low;
    return v >= high ? high : int(v);
}

POINT ToPoint(PointD p) {
    return POINT{std::int16_t(Round(p.x)), std::int16_t(Round(p.y))};
}

bool Safe(PointD p) {
    return std::abs(p.x) <= SafeCoordinate && std::abs(p.y) <= SafeCoordinate;
}

MetafileTextPainter& TextPainter() {
    static MetafileTextPainter painter = nullptr;
    return painter;
}

HGDIOBJ MakePen(const wmf::LogPen& log) {
    return CreatePen(log.style & wmf::PenStyleMask, log.width, log.colour);
}

// We fill with solid colours only: a hatched or pattern brush paints its colour.
HGDIOBJ MakeBrush(const wmf::LogBrush& log) {
    if (log.style == BS_NULL) return GetStockObject(NULL_BRUSH);
    return CreateSolidBrush(log.colour);
}

// One playback on one DC. The DC gets its own pen and brush back at the end, before the objects
// that the playback made are deleted.
class Player {
  public:
    Player(HDC dc, const DeviceContext& context, const MetafileFile& file);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player() {
        SelectObject(dc_, pen_);
        SelectObject(dc_, brush_);
        if (textPen_) DeleteObject(textPen_);
    }

    // False when the record is too short for what it must hold.
    bool Play(const MetafileRecord& record);
    // A picture that drew nothing still shows its white box.
    void Finish() { Settle(); }

  private:
    bool PlayPoints(const MetafileRecord& record);
    bool PlayPolyPolygon(const MetafileRecord& record);
    bool PlayBoxShape(const MetafileRecord& record);
    void PlayText(PointD at, const std::uint8_t* text, std::size_t length);
    void Select(std::uint16_t index);
    void SelectPen(HGDIOBJ handle, const wmf::LogPen& log, Selection selection);
    void SaveState();
    void RestoreState(std::int16_t which);

    // Fixes the frame at the first drawing.
    void Settle();
    PointD ToDevice(double x, double y);
    PointD ToDevice(POINT p) { return ToDevice(double(p.x), double(p.y)); }
    // Nothing stated, nothing fitted: a point lands on the pixel it names, as ToDevice would put
    // it, without the arithmetic (the usual file, whose every line goes through here).
    bool Plain() const {
        const Mapping& m = state_.map;
        return !windowStated_ && m.mode == wmf::MM_TEXT && m.windowX == 0 && m.windowY == 0 &&
               m.viewX == 0 && m.viewY == 0 && scaleX_ == 1 && scaleY_ == 1 && offsetX_ == 0 &&
               offsetY_ == 0;
    }
    double DeviceScaleX() const;
    double DeviceScaleY() const;

    // Drawing in device coordinates.
    bool SimplePen() const;
    void Segment(PointD a, PointD b);
    void ThinLine(PointD a, PointD b);
    void Shape(std::vector<PointD>& points, bool closed, bool fill);
    void Fill(std::vector<PointD> points);
    void Ellipse(PointD corner0, PointD corner1, std::vector<PointD>& out, double start = 0,
                 double sweep = 2 * std::numbers::pi);

    HDC dc_;
    HGDIOBJ pen_;
    HGDIOBJ brush_;
    PlaybackObjects objects_;
    std::vector<POINT> points_;
    std::vector<PointD> device_;

    const Surface* surface_;
    std::optional<wmf::Placeable> placeable_;
    DrawState state_;
    std::vector<DrawState> saved_;
    bool windowStated_ = false;
    bool modeStated_ = false;
    bool settled_ = false;
    double scaleX_ = 1, scaleY_ = 1, offsetX_ = 0, offsetY_ = 0; // the file's device to ours
    PointD position_;                                            // the current position, ours
    double dashPhase_ = 0;
    HGDIOBJ textPen_;
    COLORREF textPenColour_ = 0;
};

Player::Player(HDC dc, const DeviceContext& context, const MetafileFile& file)
    : dc_(dc), pen_(context.pen), brush_(context.brush), objects_(file.header.objects),
      surface_(context.surface), placeable_(file.placeable) {
    position_ = {double(context.x), double(context.y)};
    if (const PenData* pen = FindPen(pen_))
        state_.penLog = {std::uint16_t(pen->style), std::int16_t(pen->width), pen->colour};
    if (const BrushData* brush = FindBrush(brush_)) state_.brushPaints = brush->style != BS_NULL;
    if (placeable_) {
        // The box is the picture's window until the file says otherwise.
        state_.map.mode = wmf::MM_ANISOTROPIC;
        state_.map.windowX = placeable_->left;
        state_.map.windowY = placeable_->top;
        state_.map.windowW = NonZero(double(placeable_->right) - placeable_->left);
        state_.map.windowH = NonZero(double(placeable_->bottom) - placeable_->top);
        windowStated_ = true;
        modeStated_ = true;
    }
}

// The file's mapping, then ours; without a frame ours is the identity.
PointD Player::ToDevice(double x, double y) {
    Settle();
    const Mapping& m = state_.map;
    double dx = x - m.windowX, dy = y - m.windowY;
    if (double unit = MetricScale(m.mode); unit > 0) {
        dx *= unit;
        dy *= -unit;
    } else if (m.mode == wmf::MM_ANISOTROPIC || m.mode == wmf::MM_ISOTROPIC) {
        double sx = m.viewW / NonZero(m.windowW), sy = m.viewH / NonZero(m.windowH);
        if (m.mode == wmf::MM_ISOTROPIC) {
            double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        dx *= sx;
        dy *= sy;
    }
    return {(m.viewX + dx) * scaleX_ + offsetX_, (m.viewY + dy) * scaleY_ + offsetY_};
}

double Player::DeviceScaleX() const {
    const Mapping& m = state_.map;
    double unit = MetricScale(m.mode);
    if (unit == 0 && m.mode != wmf::MM_TEXT) unit = std::abs(m.viewW / NonZero(m.windowW));
    if (unit == 0) unit = 1;
    return unit * std::abs(scaleX_);
}

double Player::DeviceScaleY() const {
    const Mapping& m = state_.map;
    double unit = MetricScale(m.mode);
    if (unit == 0 && m.mode != wmf::MM_TEXT) unit = std::abs(m.viewH / NonZero(m.windowH));
    if (unit == 0) unit = 1;
    return unit * std::abs(scaleY_);
}

void Player::Settle() {
    if (settled_) return;
    settled_ = true;
    if (!windowStated_) return;
    Mapping& m = state_.map;
    // A file that states its window without a mode meant it for a program that sets one.
    if (!modeStated_) m.mode = wmf::MM_ANISOTROPIC;
    // No viewport of its own: the window is shown one unit a pixel, before our fit, and so are
    // the states saved before.
    auto unset = [](const Mapping& map) {
        return map.viewW == 1 && map.viewH == 1 && map.viewX == 0 && map.viewY == 0;
    };
    if ((m.mode == wmf::MM_ANISOTROPIC || m.mode == wmf::MM_ISOTROPIC) && unset(m)) {
        m.viewW = std::abs(NonZero(m.windowW));
        m.viewH = std::abs(NonZero(m.windowH));
        for (DrawState& saved : saved_)
            if (unset(saved.map)) {
                saved.map.viewW = m.viewW;
                saved.map.viewH = m.viewH;
            }
    }
    // The frame: the window's corners through the file's mapping.
    PointD a = ToDevice(m.windowX, m.windowY);
    PointD b = ToDevice(m.windowX + m.windowW, m.windowY + m.windowH);
    double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    double width = std::abs(b.x - a.x), height = std::abs(b.y - a.y);
    if (!(width > 1e-9) || !std::isfinite(width)) width = 1;
    if (!(height > 1e-9) || !std::isfinite(height)) height = 1;
    double aspectW = width, aspectH = height;
    if (placeable_) {
        aspectW = std::abs(NonZero(double(placeable_->right) - placeable_->left));
        aspectH = std::abs(NonZero(double(placeable_->bottom) - placeable_->top));
    }
    // Without a surface (another metafile) the frame keeps its size, at the origin.
    double surfaceW = surface_ ? surface_->width : aspectW;
    double surfaceH = surface_ ? surface_->height : aspectH;
    double fit = std::min(surfaceW / aspectW, surfaceH / aspectH);
    double boxW = aspectW * fit, boxH = aspectH * fit;
    double boxX = (surfaceW - boxW) / 2, boxY = (surfaceH - boxH) / 2;
    scaleX_ = boxW / width;
    scaleY_ = boxH / height;
    offsetX_ = boxX - left * scaleX_;
    offsetY_ = boxY - top * scaleY_;
    if (placeable_ && surface_) {
        RECT box{Round(boxX), Round(boxY), Round(boxX + boxW), Round(boxY + boxH)};
        FillRect(dc_, &box, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
}

bool Player::SimplePen() const {
    int style = state_.penLog.style & wmf::PenStyleMask;
    return (style == PS_SOLID || style == PS_NULL || state_.penLog.width > 1) &&
           (state_.penLog.width <= 1 || state_.penLog.width * DeviceScaleX() < 1.5);
}

void Player::ThinLine(PointD a, PointD b) {
    MoveTo(dc_, Round(a.x), Round(a.y));
    LineTo(dc_, Round(b.x), Round(b.y));
}

// A line in the current pen from a to b, in our device coordinates.
void Player::Segment(PointD a, PointD b) {
    int style = state_.penLog.style & wmf::PenStyleMask;
    if (style == PS_NULL) return;
    double w = surface_ ? surface_->width : SafeCoordinate - ClipMargin;
    double h = surface_ ? surface_->height : SafeCoordinate - ClipMargin;
    double length = std::hypot(b.x - a.x, b.y - a.y);
    PointD from = a, to = b;
    if (!ClipSegment(from, to, -ClipMargin, -ClipMargin, w + ClipMargin, h + ClipMargin)) {
        dashPhase_ += length;
        return;
    }
    // A pen of one unit or less is one pixel wide at any scale, as the program's own pens.
    int pixels = state_.penLog.width <= 1
                     ? 1
                     : Steps(state_.penLog.width * DeviceScaleX() + 0.5, 1, MaxPenPixels);
    if (pixels > 1) {
        // Parallel lines across the line's minor axis; a wide pen is always solid.
        bool xMajor = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
        for (int k = -(pixels - 1) / 2; k <= pixels / 2; ++k) {
            PointD shift = xMajor ? PointD{0, double(k)} : PointD{double(k), 0};
            ThinLine({from.x + shift.x, from.y + shift.y}, {to.x + shift.x, to.y + shift.y});
        }
        return;
    }
    static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                        dashDotDot[] = {9, 3, 3, 3, 3, 3};
    std::span<const double> pattern;
    switch (style) {
    case PS_DASH:
        pattern = dash;
        break;
    case PS_DOT:
        pattern = dot;
        break;
    case PS_DASHDOT:
        pattern = dashDot;
        break;
    case PS_DASHDOTDOT:
        pattern = dashDotDot;
        break;
    default:
        ThinLine(from, to);
        return;
    }
    double period = 0;
    for (double p : pattern)
        period += p;
    // The pattern runs on from the start of the unclipped line; the part inside is walked from
    // its own start, so that far-off points cost nothing.
    double start = std::hypot(from.x - a.x, from.y - a.y);
    double inside = std::hypot(to.x - from.x, to.y - from.y);
    double ux = inside > 0 ? (to.x - from.x) / inside : 0;
    double uy = inside > 0 ? (to.y - from.y) / inside : 0;
    double offset = std::fmod(dashPhase_ + start, period);
    if (!std::isfinite(offset)) offset = 0;
    for (double at = -offset; at < inside; at += period) {
        double piece = at;
        for (std::size_t i = 0; i < pattern.size(); piece += pattern[i], ++i) {
            double s0 = std::max(piece, 0.0), s1 = std::min(piece + pattern[i], inside);
            if (i % 2 == 0 && s1 > s0)
                ThinLine({from.x + ux * s0, from.y + uy * s0},
                         {from.x + ux * s1, from.y + uy * s1});
        }
    }
    dashPhase_ = std::isfinite(length) ? std::fmod(dashPhase_ + length, period) : 0;
}

// The inside of the polygon in the current brush, without an outline.
void Player::Fill(std::vector<PointD> points) {
    if (!state_.brushPaints || points.size() < 3) return;
    if (!std::all_of(points.begin(), points.end(), Safe)) {
        double w = surface_ ? surface_->width : SafeCoordinate - ClipMargin;
        double h = surface_ ? surface_->height : SafeCoordinate - ClipMargin;
        ClipPolygon(points, -ClipMargin, -ClipMargin, w + ClipMargin, h + ClipMargin);
        if (points.size() < 3) return;
    }
    points_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        points_[i] = ToPoint(points[i]);
    HGDIOBJ pen = SelectObject(dc_, GetStockObject(NULL_PEN));
    Polygon(dc_, points_.data(), int(points_.size()));
    SelectObject(dc_, pen);
}

void Player::Shape(std::vector<PointD>& points, bool closed, bool fill) {
    if (points.empty()) return;
    if (fill && closed && SimplePen() && points.size() >= 2 &&
        std::all_of(points.begin(), points.end(), Safe)) {
        points_.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            points_[i] = ToPoint(points[i]);
        Polygon(dc_, points_.data(), int(points_.size()));
        return;
    }
    if (fill && closed) Fill(points);
    dashPhase_ = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        Segment(points[i], points[i + 1]);
    if (closed && points.size() > 2) Segment(points.back(), points.front());
}

// The ellipse in the box of two corners, as a polygon, from the start angle (counter-clockwise
// on the screen, 0 to the right) through sweep.
void Player::Ellipse(PointD c0, PointD c1, std::vector<PointD>& out, double start, double sweep) {
    double cx = (c0.x + c1.x) / 2, cy = (c0.y + c1.y) / 2;
    double rx = std::min(std::abs(c1.x - c0.x) / 2, 4 * SafeCoordinate);
    double ry = std::min(std::abs(c1.y - c0.y) / 2, 4 * SafeCoordinate);
    double around = 2 * std::numbers::pi * std::max(rx, ry) * (sweep / (2 * std::numbers::pi));
    int steps = Steps(around / 3, 8, 720);
    for (int i = 0; i <= steps; ++i) {
        double a = start + sweep * i / steps;
        out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
}

void Player::SelectPen(HGDIOBJ handle, const wmf::LogPen& log, Selection selection) {
    SelectObject(dc_, handle);
    state_.penLog = log;
    state_.pen = selection;
}

void Player::Select(std::uint16_t index) {
    const Slot* slot = objects_.At(index);
    if (!slot) {
        SelectObject(dc_, nullptr);
        return;
    }
    Selection selection{index, slot->serial};
    switch (slot->kind) {
    case SlotKind::Pen:
        SelectPen(slot->handle, slot->pen, selection);
        break;
    case SlotKind::Brush:
        SelectObject(dc_, slot->handle);
        state_.brush = selection;
        state_.brushPaints = FindBrush(slot->handle) && FindBrush(slot->handle)->style != BS_NULL;
        break;
    case SlotKind::Font:
        state_.font = slot->font;
        break;
    case SlotKind::None:
        SelectObject(dc_, slot->handle);
        break;
    }
}

void Player::SaveState() {
    if (saved_.size() < MaxSavedStates) saved_.push_back(state_);
}

// RESTOREDC: a negative number counts back from the last save, a positive one names a save.
void Player::RestoreState(std::int16_t which) {
    std::size_t keep;
    if (which < 0) {
        if (std::size_t(-which) > saved_.size()) return;
        keep = saved_.size() - std::size_t(-which);
    } else {
        if (which == 0 || std::size_t(which) > saved_.size()) return;
        keep = std::size_t(which) - 1;
    }
    DrawState back = saved_[keep];
    saved_.resize(keep);
    auto reselect = [&](Selection s, HGDIOBJ own) {
        if (s.serial == 0) return own;
        const Slot* slot = objects_.At(s.index);
        return slot && slot->serial == s.serial ? slot->handle : HGDIOBJ();
    };
    // An object deleted since the save is not brought back; the one in use stays.
    if (HGDIOBJ pen = reselect(back.pen, pen_)) {
        SelectObject(dc_, pen);
    } else {
        back.pen = state_.pen;
        back.penLog = state_.penLog;
    }
    if (HGDIOBJ brush = reselect(back.brush, brush_)) {
        SelectObject(dc_, brush);
    } else {
        back.brush = state_.brush;
        back.brushPaints = state_.brushPaints;
    }
    state_ = back;
}

bool Player::Play(const MetafileRecord& r) {
    std::size_t size = r.params.size();
    const std::uint8_t* p = r.params.data();
    switch (r.function) {
    case wmf::META_CREATEPENINDIRECT: {
        if (size < wmf::PenBytes) return false;
        wmf::LogPen log = wmf::DecodePen(p);
        objects_.Add(Slot{MakePen(log), SlotKind::Pen, log, {}, 0});
        return true;
    }
    case wmf::META_CREATEBRUSHINDIRECT:
        if (size < wmf::BrushBytes) return false;
        objects_.Add(Slot{MakeBrush(wmf::DecodeBrush(p)), SlotKind::Brush, {}, {}, 0});
        return true;
    case wmf::META_CREATEFONTINDIRECT: {
        FontInfo font;
        if (size >= 6) font = {wmf::GetS16(p), wmf::GetS16(p + 4)};
        objects_.Add(Slot{HGDIOBJ(), SlotKind::Font, {}, font, 0});
        return true;
    }
    case wmf::META_SELECTOBJECT:
    case wmf::META_DELETEOBJECT:
        if (size < wmf::IndexBytes) return false;
        if (r.function == wmf::META_SELECTOBJECT)
            Select(wmf::Get16(p));
        else
            objects_.Remove(wmf::Get16(p));
        return true;
    case wmf::META_MOVETO:
    case wmf::META_LINETO: {
        if (size < wmf::PointBytes) return false;
        const POINT q = wmf::DecodeMovePoint(p);
        Settle();
        if (Plain() && (r.function == wmf::META_MOVETO || SimplePen())) {
            if (r.function == wmf::META_MOVETO) {
                dashPhase_ = 0;
                MoveTo(dc_, q.x, q.y);
            } else {
                LineTo(dc_, q.x, q.y);
            }
            position_ = {double(q.x), double(q.y)};
            return true;
        }
        PointD at = ToDevice(q);
        if (r.function == wmf::META_MOVETO) {
            dashPhase_ = 0;
            if (Safe(at)) MoveTo(dc_, Round(at.x), Round(at.y));
        } else if (SimplePen() && Safe(at) && Safe(position_)) {
            // The DC is where we are: the line goes as it came.
            LineTo(dc_, Round(at.x), Round(at.y));
        } else {
            Segment(position_, at);
            if (Safe(at)) MoveTo(dc_, Round(at.x), Round(at.y));
        }
        position_ = at;
        return true;
    }
    case wmf::META_POLYGON:
    case wmf::META_POLYLINE:
        return PlayPoints(r);
    case wmf::META_POLYPOLYGON:
        return PlayPolyPolygon(r);
    case wmf::META_RECTANGLE:
    case wmf::META_ELLIPSE:
    case wmf::META_ROUNDRECT:
    case wmf::META_ARC:
    case wmf::META_CHORD:
    case wmf::META_PIE:
        return PlayBoxShape(r);
    case wmf::META_SETMAPMODE:
        if (size < 2) return false;
        state_.map.mode = wmf::Get16(p);
        modeStated_ = true;
        return true;
    case wmf::META_SETWINDOWORG:
    case wmf::META_SETWINDOWEXT:
    case wmf::META_SETVIEWPORTORG:
    case wmf::META_SETVIEWPORTEXT: {
        if (size < wmf::PointBytes) return false;
        POINT v = wmf::DecodeMovePoint(p); // y then x, as MOVETO
        Mapping& m = state_.map;
        if (r.function == wmf::META_SETWINDOWORG) {
            m.windowX = v.x, m.windowY = v.y;
        } else if (r.function == wmf::META_SETWINDOWEXT) {
            m.windowW = NonZero(v.x), m.windowH = NonZero(v.y);
            windowStated_ = windowStated_ || !settled_;
        } else if (r.function == wmf::META_SETVIEWPORTORG) {
            m.viewX = v.x, m.viewY = v.y;
        } else {
            m.viewW = v.x, m.viewH = v.y;
        }
        return true;
    }
    case wmf::META_SAVEDC:
        SaveState();
        return true;
    case wmf::META_RESTOREDC:
        if (size < 2) return false;
        RestoreState(wmf::GetS16(p));
        return true;
    case wmf::META_SETTEXTCOLOR:
        if (size < wmf::ColourBytes) return false;
        state_.textColour = RGB(p[0], p[1], p[2]);
        return true;
    case wmf::META_SETTEXTALIGN:
        if (size < 2) return false;
        state_.textAlign = wmf::Get16(p);
        return true;
    case wmf::META_TEXTOUT: {
        // length, the characters (padded to a word), y, x; a short record draws nothing
        if (size < 2) return true;
        std::size_t length = wmf::Get16(p);
        std::size_t padded = (length + 1) & ~std::size_t(1);
        if (size < 2 + padded + 4) return true;
        const std::uint8_t* at = p + 2 + padded;
        PlayText(ToDevice(wmf::GetS16(at + 2), wmf::GetS16(at)), p + 2, length);
        return true;
    }
    case wmf::META_EXTTEXTOUT: {
        // y, x, length, options, a rectangle when clipped or opaque, the characters
        if (size < 8) return true;
        std::size_t length = wmf::Get16(p + 4);
        std::size_t text = (wmf::Get16(p + 6) & 0x0006) != 0 ? 16 : 8;
        if (size < text + length) return true;
        PlayText(ToDevice(wmf::GetS16(p + 2), wmf::GetS16(p)), p + text, length);
        return true;
    }
    default:
        if (wmf::CreatesObject(r.function)) objects_.Add(Slot{});
        return true; // everything else leaves our picture as it is
    }
}

bool Player::PlayPoints(const MetafileRecord& r) {
    std::size_t count = 0;
    if (!wmf::DecodePointCount(r.params, count)) return false;
    points_.resize(count);
    const std::uint8_t* p = r.params.data() + wmf::CountBytes;
    for (std::size_t i = 0; i < count; ++i, p += wmf::PointBytes)
        points_[i] = wmf::DecodeArrayPoint(p);
    device_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        device_[i] = ToDevice(points_[i]);
    bool plain = SimplePen() && std::all_of(device_.begin(), device_.end(), Safe);
    if (r.function == wmf::META_POLYGON) {
        if (plain) {
            for (std::size_t i = 0; i < count; ++i)
                points_[i] = ToPoint(device_[i]);
            Polygon(dc_, points_.data(), int(count));
        } else {
            Shape(device_, true, true);
        }
    } else if (count > 0) {
        // A polyline neither uses nor moves the current position.
        if (plain) {
            DWORD before = MoveTo(dc_, Round(device_[0].x), Round(device_[0].y));
            for (std::size_t i = 1; i < count; ++i)
                LineTo(dc_, Round(device_[i].x), Round(device_[i].y));
            MoveTo(dc_, std::int16_t(LOWORD(before)), std::int16_t(HIWORD(before)));
        } else {
            Shape(device_, false, false);
            if (Safe(position_)) MoveTo(dc_, Round(position_.x), Round(position_.y));
        }
    }
    return true;
}

// Several polygons filled as one, even-odd, so that one inside another is a hole; each outlined.
bool Player::PlayPolyPolygon(const MetafileRecord& r) {
    std::size_t size = r.params.size();
    const std::uint8_t* p = r.params.data();
    if (size < 2) return false;
    std::size_t polygons = wmf::Get16(p);
    if (size < 2 + 2 * polygons) return r.paramBytes > size;
    std::size_t total = 0;
    for (std::size_t i = 0; i < polygons; ++i)
        total += wmf::Get16(p + 2 + 2 * i);
    const std::uint8_t* at = p + 2 + 2 * polygons;
    if (std::size_t(p + size - at) < total * wmf::PointBytes) return r.paramBytes > size;
    std::vector<PointD> all, ring;
    all.reserve(total + polygons + 1);
    for (std::size_t i = 0; i < polygons; ++i) {
        std::size_t count = wmf::Get16(p + 2 + 2 * i);
        ring.clear();
        for (std::size_t k = 0; k < count; ++k, at += wmf::PointBytes)
            ring.push_back(ToDevice(wmf::DecodeArrayPoint(at)));
        if (ring.empty()) continue;
        // Each ring ends at its first point and goes back to the first ring's: each way between
        // rings is passed twice, there and back, and so fills nothing.
        bool first = all.empty();
        all.insert(all.end(), ring.begin(), ring.end());
        all.push_back(ring.front());
        if (!first) all.push_back(all.front());
    }
    if (!all.empty()) {
        Fill(all);
        at = p + 2 + 2 * polygons;
        for (std::size_t i = 0; i < polygons; ++i) {
            std::size_t count = wmf::Get16(p + 2 + 2 * i);
            ring.clear();
            for (std::size_t k = 0; k < count; ++k, at += wmf::PointBytes)
                ring.push_back(ToDevice(wmf::DecodeArrayPoint(at)));
            Shape(ring, true, false);
        }
    }
    return true;
}

// Rectangles, ellipses and the parts of ellipses: the box comes last in each record, as bottom,
// right, top, left.
bool Player::PlayBoxShape(const MetafileRecord& r) {
    std::size_t size = r.params.size();
    const std::uint8_t* p = r.params.data();
    std::size_t before = r.function == wmf::META_ROUNDRECT ? 4
                         : (r.function == wmf::META_RECTANGLE || r.function == wmf::META_ELLIPSE)
                             ? 0
                             : 8;
    if (size < before + 8) return false;
    const std::uint8_t* box = p + before;
    PointD c0 = ToDevice(wmf::GetS16(box + 6), wmf::GetS16(box + 4)); // left, top
    PointD c1 = ToDevice(wmf::GetS16(box + 2), wmf::GetS16(box));     // right, bottom
    std::vector<PointD> shape;
    switch (r.function) {
    case wmf::META_RECTANGLE:
        shape = {c0, {c1.x, c0.y}, c1, {c0.x, c1.y}};
        Shape(shape, true, true);
        break;
    case wmf::META_ELLIPSE:
        Ellipse(c0, c1, shape);
        shape.pop_back();
        Shape(shape, true, true);
        break;
    case wmf::META_ROUNDRECT: {
        double left = std::min(c0.x, c1.x), right = std::max(c0.x, c1.x);
        double top = std::min(c0.y, c1.y), bottom = std::max(c0.y, c1.y);
        double rx = std::min(std::abs(wmf::GetS16(p + 2) * DeviceScaleX()) / 2, (right - left) / 2);
        double ry = std::min(std::abs(wmf::GetS16(p) * DeviceScaleY()) / 2, (bottom - top) / 2);
        const double quarter = std::numbers::pi / 2;
        // The corners' centres, counter-clockwise from the top right.
        const PointD centres[] = {{right - rx, top + ry},
                                  {left + rx, top + ry},
                                  {left + rx, bottom - ry},
                                  {right - rx, bottom - ry}};
        for (int i = 0; i < 4; ++i)
            Ellipse({centres[i].x - rx, centres[i].y - ry}, {centres[i].x + rx, centres[i].y + ry},
                    shape, quarter * i, quarter);
        Shape(shape, true, true);
        break;
    }
    default: { // ARC, CHORD, PIE: end point y, x, start point y, x, then the box
        PointD end = ToDevice(wmf::GetS16(p + 2), wmf::GetS16(p));
        PointD start = ToDevice(wmf::GetS16(p + 6), wmf::GetS16(p + 4));
        PointD centre{(c0.x + c1.x) / 2, (c0.y + c1.y) / 2};
        double a0 = std::atan2(centre.y - start.y, start.x - centre.x);
        double a1 = std::atan2(centre.y - end.y, end.x - centre.x);
        double sweep = a1 - a0;
        if (sweep <= 0) sweep += 2 * std::numbers::pi;
        Ellipse(c0, c1, shape, a0, sweep);
        if (r.function == wmf::META_PIE) shape.push_back(centre);
        Shape(shape, r.function != wmf::META_ARC, r.function != wmf::META_ARC);
        break;
    }
    }
    return true;
}

// Text as one box outline a character, at the font's height, in the text colour: where the
// characters stand and how much room they take, not their shapes.
void Player::PlayText(PointD at, const std::uint8_t* text, std::size_t length) {
    double height = std::abs(double(state_.font.height)) * DeviceScaleY();
    if (state_.font.height == 0) height = 16 * std::abs(scaleY_); // the system font's
    if (state_.font.height > 0) height *= 0.8;                    // the cell holds the leading
    height = std::min(height, 4 * SafeCoordinate);
    double advance = height * 0.6, boxW = height * 0.45;
    double ascent = height * 0.8;
    std::uint16_t align = state_.textAlign;
    double total = advance * double(length);
    double startX = (align & 0x0006) == 6 ? -total / 2 : (align & 0x0006) == 2 ? -total : 0;
    double baseline = (align & 0x0018) == 0x0018 ? 0
                      : (align & 0x0008)         ? -(height - ascent)
                                                 : ascent;
    double angle = state_.font.escapement * std::numbers::pi / 1800.0;
    double ux = std::cos(angle), uy = -std::sin(angle); // along the baseline, on the screen
    double vx = uy, vy = -ux;                           // up from it
    HGDIOBJ previous = SelectObject(dc_, GetStockObject(NULL_PEN));
    if (!textPen_ || textPenColour_ != state_.textColour) {
        if (textPen_) DeleteObject(textPen_);
        textPen_ = CreatePen(PS_SOLID, 1, state_.textColour);
        textPenColour_ = state_.textColour;
    }
    SelectObject(dc_, textPen_);
    if (MetafileTextPainter painter = TextPainter()) {
        PointD origin{at.x + ux * startX - vx * baseline, at.y + uy * startX - vy * baseline};
        if (Safe(origin) && height < SafeCoordinate &&
            painter(dc_, reinterpret_cast<const char*>(text), length, origin.x, origin.y, ascent,
                    angle)) {
            SelectObject(dc_, previous);
            if (Safe(position_)) MoveTo(dc_, Round(position_.x), Round(position_.y));
            return;
        }
    }
    double w = surface_ ? surface_->width : SafeCoordinate, h = surface_ ? surface_->height : 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] <= ' ') continue;
        double x0 = startX + advance * double(i) + (advance - boxW) / 2, x1 = x0 + boxW;
        double y0 = -baseline, y1 = y0 + ascent; // up from the baseline
        auto corner = [&](double u, double v) {
            return PointD{at.x + ux * u + vx * v, at.y + uy * u + vy * v};
        };
        PointD box[] = {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)};
        double minX = box[0].x, maxX = box[0].x, minY = box[0].y, maxY = box[0].y;
        for (PointD c : box) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        if (surface_ && (maxX < 0 || minX > w || maxY < 0 || minY > h)) continue;
        for (int k = 0; k < 4; ++k) {
            PointD a = box[k], b = box[(k + 1) % 4];
            if (ClipSegment(a, b, -ClipMargin, -ClipMargin, w + ClipMargin,
                            (surface_ ? h : SafeCoordinate - ClipMargin) + ClipMargin))
                ThinLine(a, b);
        }
    }
    SelectObject(dc_, previous);
    if (Safe(position_)) MoveTo(dc_, Round(position_.x), Round(position_.y));
}

// Plays every record up to EOF; false when a malformed record stopped it.
bool PlayRecords(HDC dc, const DeviceContext& context, const MetafileFile& file) {
    Player player(dc, context, file);
    MetafileRecordReader reader(file);
    MetafileRecord record;
    for (;;) {
        switch (reader.Next(record)) {
        case MetafileRecordReader::Step::End:
            player.Finish();
            return true;
        case MetafileRecordReader::Step::Malformed:
            return false;
        case MetafileRecordReader::Step::Record:
            if (record.function == wmf::META_EOF) {
                player.Finish();
                return true;
            }
            if (!player.Play(record)) return false;
            break;
        }
    }
}

} // namespace
} // namespace platform::gdi

using namespace platform::gdi;

HMETAFILE GetMetaFile(const char* fileName) {
    std::unique_ptr<MetafileFile> file = OpenMetafileFile(fileName);
    if (!file) return nullptr;
    return AddMetafile(std::make_unique<LoadedMetafile>(std::move(file)));
}

BOOL PlayMetaFile(HDC dc, HMETAFILE metafile) {
    auto* loaded = dynamic_cast<LoadedMetafile*>(FindMetafile(metafile));
    DeviceContext* context = FindDC(dc);
    if (!loaded || !context) return FALSE;
    return PlayRecords(dc, *context, *loaded->file) ? TRUE : FALSE;
}

void SetMetafileTextPainter(MetafileTextPainter painter) {
    TextPainter() = painter;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
    return FreeMetafile(metafile) ? TRUE : FALSE;
}
