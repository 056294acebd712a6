// Loading and playing metafiles: GetMetaFile checks a file's headers and keeps it open;
// PlayMetaFile streams its records onto a DC through the public drawing calls.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile_format.h"
#include "platform/gdi/metafile_index_pool.h"
#include "platform/gdi/metafile_reader.h"

#include <vector>

namespace platform::gdi {
namespace {

// The objects that a playback has made, by metafile index. Slots of objects that we cannot make
// (fonts, palettes, regions, pattern brushes) are held empty, so later indices stay right.
class PlaybackObjects {
  public:
    explicit PlaybackObjects(std::size_t size) : objects_(size), indices_(std::uint32_t(size)) {}
    PlaybackObjects(const PlaybackObjects&) = delete;
    PlaybackObjects& operator=(const PlaybackObjects&) = delete;
    ~PlaybackObjects() {
        for (HGDIOBJ object : objects_)
            DeleteObject(object);
        for (HGDIOBJ object : orphans_)
            DeleteObject(object);
    }

    // Takes the lowest free index; a full table drops the object.
    void Add(HGDIOBJ object) {
        if (std::optional<std::uint16_t> index = indices_.Take())
            objects_[*index] = object;
        else
            DeleteObject(object);
    }
    HGDIOBJ At(std::uint16_t index) const {
        return indices_.IsTaken(index) ? objects_[index] : HGDIOBJ();
    }
    void Remove(std::uint16_t index) {
        if (!indices_.Give(index)) return;
        // Still selected into the DC: it is deleted once the DC has its own objects back.
        if (!DeleteObject(objects_[index])) orphans_.push_back(objects_[index]);
        objects_[index] = nullptr;
    }

  private:
    std::vector<HGDIOBJ> objects_;
    IndexPool indices_;
    std::vector<HGDIOBJ> orphans_;
};

HGDIOBJ MakePen(const wmf::LogPen& log) {
    return CreatePen(log.style & wmf::PenStyleMask, log.width, log.colour);
}

// We fill with solid colours only: a hatched brush paints its colour, a pattern nothing.
HGDIOBJ MakeBrush(const wmf::LogBrush& log) {
    if (log.style == BS_NULL) return GetStockObject(NULL_BRUSH);
    return CreateSolidBrush(log.colour);
}

// One playback on one DC. The DC gets its own pen and brush back at the end, before the objects
// that the playback made are deleted.
class Player {
  public:
    Player(HDC dc, const DeviceContext& context, const MetafileFile& file)
        : dc_(dc), pen_(context.pen), brush_(context.brush), objects_(file.header.objects) {}
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player() {
        SelectObject(dc_, pen_);
        SelectObject(dc_, brush_);
    }

    // False when the record is too short for what it must hold.
    bool Play(const MetafileRecord& record);

  private:
    bool PlayPoints(const MetafileRecord& record);

    HDC dc_;
    HGDIOBJ pen_;
    HGDIOBJ brush_;
    PlaybackObjects objects_;
    std::vector<POINT> points_;
};

bool Player::Play(const MetafileRecord& r) {
    std::size_t size = r.params.size();
    const std::uint8_t* p = r.params.data();
    switch (r.function) {
    case wmf::META_CREATEPENINDIRECT:
        if (size < wmf::PenBytes) return false;
        objects_.Add(MakePen(wmf::DecodePen(p)));
        return true;
    case wmf::META_CREATEBRUSHINDIRECT:
        if (size < wmf::BrushBytes) return false;
        objects_.Add(MakeBrush(wmf::DecodeBrush(p)));
        return true;
    case wmf::META_SELECTOBJECT:
    case wmf::META_DELETEOBJECT:
        if (size < wmf::IndexBytes) return false;
        if (r.function == wmf::META_SELECTOBJECT)
            SelectObject(dc_, objects_.At(wmf::Get16(p)));
        else
            objects_.Remove(wmf::Get16(p));
        return true;
    case wmf::META_MOVETO:
    case wmf::META_LINETO: {
        if (size < wmf::PointBytes) return false;
        POINT at = wmf::DecodeMovePoint(p);
        if (r.function == wmf::META_MOVETO)
            MoveTo(dc_, at.x, at.y);
        else
            LineTo(dc_, at.x, at.y);
        return true;
    }
    case wmf::META_POLYGON:
    case wmf::META_POLYLINE:
        return PlayPoints(r);
    default:
        if (wmf::CreatesObject(r.function)) objects_.Add(nullptr);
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
    if (r.function == wmf::META_POLYGON) {
        Polygon(dc_, points_.data(), int(count));
    } else if (count > 0) {
        // A polyline neither uses nor moves the current position.
        DWORD before = MoveTo(dc_, points_[0].x, points_[0].y);
        for (std::size_t i = 1; i < count; ++i)
            LineTo(dc_, points_[i].x, points_[i].y);
        MoveTo(dc_, std::int16_t(LOWORD(before)), std::int16_t(HIWORD(before)));
    }
    return true;
}

// Plays every record up to EOF; false when a malformed record stopped it.
bool PlayRecords(HDC dc, const DeviceContext& context, const MetafileFile& file) {
    Player player(dc, context, file);
    MetafileRecordReader reader(file);
    MetafileRecord record;
    for (;;) {
        switch (reader.Next(record)) {
        case MetafileRecordReader::Step::End:
            return true;
        case MetafileRecordReader::Step::Malformed:
            return false;
        case MetafileRecordReader::Step::Record:
            if (record.function == wmf::META_EOF) return true;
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

BOOL DeleteMetaFile(HMETAFILE metafile) {
    return FreeMetafile(metafile) ? TRUE : FALSE;
}
