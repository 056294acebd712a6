// Recording a metafile: the DC of CreateMetaFile turns pen and brush selections, moves, lines and
// polygons (single and several as one) into records, and CloseMetaFile puts the finished file in
// place.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile_format.h"
#include "platform/gdi/metafile_object_table.h"
#include "platform/gdi/metafile_reader.h"
#include "platform/gdi/metafile_record_writer.h"
#include "platform/gdi/metafile_replacing_file.h"

#include <memory>
#include <unistd.h>

namespace platform::gdi {
namespace {

// Turns the calls made on a recording DC into records, appended through writer_ to the file that
// file_ holds until it can take the final name. The drawing methods report no error: once writer_
// has failed its Begin returns null, later records drop out, and Finish returns a null handle. A
// pen or brush gets a creation record when objects_ first takes it in, and later records name it
// by index. A portable file gets its preamble before its DC exists, and CloseMetaFile takes the
// recording off the DC before finishing it.
class FileRecording final : public MetafileRecording {
  public:
    explicit FileRecording(std::unique_ptr<ReplacingFile> file,
                           std::span<const std::uint8_t> prefix = {})
        : file_(std::move(file)), writer_(file_->fd(), prefix), placeableBytes_(prefix.size()) {}

    // An unfinished recording dies with its temporary file (ReplacingFile removes it).

    void SelectObject(HGDIOBJ object, ObjectKind kind) override;
    void MoveTo(std::int16_t x, std::int16_t y) override { Point(wmf::META_MOVETO, x, y); }
    void LineTo(std::int16_t x, std::int16_t y) override { Point(wmf::META_LINETO, x, y); }
    void Polygon(const POINT* points, int count) override;
    void PolyPolygon(const POINT* points, const int* counts, int polygons) override;
    void ObjectDeleted(HGDIOBJ object) override;

    // Completes the file and moves it into place: its handle, or 0 (and no file) on failure.
    HMETAFILE Finish();

    // What makes a picture portable, before the first drawing call: the mapping of a window of
    // the size, and a black background drawn with objects deleted again, so that the drawing's
    // objects take the indices they take in a plain file.
    void Preamble(std::int16_t width, std::int16_t height);

  private:
    void Point(std::uint16_t function, std::int16_t x, std::int16_t y);
    void Index(std::uint16_t function, std::uint16_t index);
    bool Create(HGDIOBJ object);

    // Declared before writer_, which needs its descriptor: the constructor reads file_->fd() once
    // file_ is set. On destruction the writer, and any thread still writing, ends before the
    // descriptor is closed.
    std::unique_ptr<ReplacingFile> file_;
    MetafileRecordWriter writer_;
    MetafileObjectTable objects_;
    // Zero for a plain file; otherwise also the offset at which the metafile header starts.
    std::size_t placeableBytes_;
};

void FileRecording::Preamble(std::int16_t width, std::int16_t height) {
    if (std::uint8_t* p = writer_.Begin(wmf::META_SETMAPMODE, 2))
        wmf::Put16(p, wmf::MM_ANISOTROPIC);
    Point(wmf::META_SETWINDOWORG, 0, 0); // y then x, as MOVETO
    // Point writes its last argument first, so a window 200 wide and 100 high is stored as 100,
    // 200.
    Point(wmf::META_SETWINDOWEXT, width, height);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    SelectObject(brush, ObjectKind::Brush);
    SelectObject(pen, ObjectKind::Pen);
    const POINT window[] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    Polygon(window, 4);
    // No DC holds this recording yet, so the deletion records are made by calling it directly.
    ObjectDeleted(brush);
    ObjectDeleted(pen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

void FileRecording::Point(std::uint16_t function, std::int16_t x, std::int16_t y) {
    if (std::uint8_t* p = writer_.Begin(function, wmf::PointBytes)) {
        wmf::Put16(p, std::uint16_t(y)); // y comes first in these two records
        wmf::Put16(p + 2, std::uint16_t(x));
    }
}

void FileRecording::Index(std::uint16_t function, std::uint16_t index) {
    if (std::uint8_t* p = writer_.Begin(function, wmf::IndexBytes)) wmf::Put16(p, index);
}

// True tells that the handle is a pen or a brush, not that its record was written: a failed write
// shows only in writer_.
bool FileRecording::Create(HGDIOBJ object) {
    if (const PenData* pen = FindPen(object)) {
        wmf::LogPen log{std::uint16_t(pen->style), std::int16_t(pen->width), pen->colour};
        if (std::uint8_t* p = writer_.Begin(wmf::META_CREATEPENINDIRECT, wmf::PenBytes))
            wmf::EncodePen(log, p);
        return true;
    }
    if (const BrushData* brush = FindBrush(object)) {
        wmf::LogBrush log{std::uint16_t(brush->style), brush->colour, 0};
        if (std::uint8_t* p = writer_.Begin(wmf::META_CREATEBRUSHINDIRECT, wmf::BrushBytes))
            wmf::EncodeBrush(log, p);
        return true;
    }
    return false;
}

void FileRecording::SelectObject(HGDIOBJ object, ObjectKind kind) {
    if (kind != ObjectKind::Pen && kind != ObjectKind::Brush) return;
    MetafileObjectTable::Entry entry;
    if (!objects_.Find(object, entry)) {
        writer_.Fail(); // a full table would leave the drawing with the wrong pens
        return;
    }
    // The creation record must come before the selection that uses its index. Selecting the same
    // pen again adds only the selection.
    if (entry.added) Create(object);
    Index(wmf::META_SELECTOBJECT, entry.index);
}

// A count out of range drops this one polygon and the recording goes on, unlike a full object
// table, which fails the whole file.
void FileRecording::Polygon(const POINT* points, int count) {
    if (count < 0 || std::size_t(count) > wmf::MaxPoints) return; // no record can hold it
    std::size_t n = std::size_t(count);
    // Three points take 2 + 3 * 4 = 14 bytes of parameters.
    std::uint8_t* p = writer_.Begin(wmf::META_POLYGON, wmf::CountBytes + n * wmf::PointBytes);
    if (!p) return;
    wmf::Put16(p, std::uint16_t(n));
    p += wmf::CountBytes;
    for (std::size_t i = 0; i < n; ++i, p += wmf::PointBytes) {
        wmf::Put16(p, std::uint16_t(points[i].x));
        wmf::Put16(p + 2, std::uint16_t(points[i].y));
    }
}

void FileRecording::PolyPolygon(const POINT* points, const int* counts, int polygons) {
    if (polygons < 1 || std::size_t(polygons) > wmf::MaxPoints) return;
    std::size_t total = 0;
    // All counts are checked before Begin, which already adds the record to the file's size and
    // cannot be undone.
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0 || std::size_t(counts[i]) > wmf::MaxPoints) return;
        total += std::size_t(counts[i]);
    }
    const std::size_t n = std::size_t(polygons);
    // The number of polygons, one count for each, then the points: a triangle and a square take 2
    // * (1 + 2) + 7 * 4 = 34 bytes.
    const std::size_t bytes = wmf::CountBytes * (1 + n) + total * wmf::PointBytes;
    if (bytes > wmf::MaxPolyParamBytes) return; // more than players keep of a record
    std::uint8_t* p = writer_.Begin(wmf::META_POLYPOLYGON, bytes);
    if (!p) return;
    wmf::Put16(p, std::uint16_t(n));
    p += wmf::CountBytes;
    for (std::size_t i = 0; i < n; ++i, p += wmf::CountBytes)
        wmf::Put16(p, std::uint16_t(counts[i]));
    // The points of all polygons follow as one run; only the counts tell where each polygon ends.
    for (std::size_t i = 0; i < total; ++i, p += wmf::PointBytes) {
        wmf::Put16(p, std::uint16_t(points[i].x));
        wmf::Put16(p + 2, std::uint16_t(points[i].y));
    }
}

// An object without an index in the table leaves no record.
void FileRecording::ObjectDeleted(HGDIOBJ object) {
    if (std::optional<std::uint16_t> index = objects_.Remove(object))
        Index(wmf::META_DELETEOBJECT, *index);
}

HMETAFILE FileRecording::Finish() {
    // The order matters: Commit runs only after the writer has succeeded, so a failed recording
    // never replaces an existing file.
    if (!writer_.Finish(objects_.HighWater()) || !file_->Commit()) return nullptr;
    auto loaded = std::make_unique<MetafileFile>();
    // From here the descriptor belongs to loaded, and file_ no longer closes it.
    loaded->fd = file_->ReleaseFd();
    // Read after the writer's Finish, which fills in the total size and the object count.
    loaded->header = writer_.header();
    if (placeableBytes_ != 0) {
        std::uint8_t bytes[wmf::PlaceableBytes];
        // The prefix was not kept in memory, so it is read back from the file's start.
        if (::pread(loaded->fd, bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) return nullptr;
        loaded->placeable = wmf::DecodePlaceable(bytes);
        loaded->headerOffset = placeableBytes_;
    }
    return AddMetafile(std::make_unique<LoadedMetafile>(std::move(loaded)));
}

} // namespace
} // namespace platform::gdi

using namespace platform::gdi;

HDC CreateMetaFile(const char* fileName) {
    std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(fileName);
    if (!file) return nullptr;
    return CreateRecordingDC(std::make_unique<FileRecording>(std::move(file)));
}

HDC CreatePortableMetaFile(const char* fileName, int width, int height) {
    std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(fileName);
    if (!file) return nullptr;
    auto w = std::int16_t(width), h = std::int16_t(height);
    std::uint8_t placeable[wmf::PlaceableBytes];
    wmf::EncodePlaceable(wmf::Placeable{0, 0, w, h, 96}, placeable);
    // The writer copies the prefix into its buffer during construction, so the local array need
    // not outlive this call.
    auto recording = std::make_unique<FileRecording>(std::move(file), placeable);
    recording->Preamble(w, h);
    return CreateRecordingDC(std::move(recording));
}

HMETAFILE CloseMetaFile(HDC dc) {
    DeviceContext* context = FindDC(dc);
    // Tested before the recording is taken, so a DC of another kind keeps what it has. The
    // static_cast below relies on this test.
    if (!context || !dynamic_cast<FileRecording*>(context->recording.get())) return nullptr;
    std::unique_ptr<MetafileRecording> recording = TakeRecording(dc);
    return static_cast<FileRecording&>(*recording).Finish();
}
