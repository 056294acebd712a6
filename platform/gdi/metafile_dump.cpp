// The metafile dump: the records as the player sees them, one a line.
#include "platform/gdi/metafile_dump.h"

#include "platform/gdi/metafile_index_pool.h"
#include "platform/gdi/metafile_reader.h"

#include <cstdio>

namespace platform::gdi {
namespace {

std::string Colour(COLORREF c) {
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c));
}

// The asterisk takes the least number of digits from the argument: Hex(0x300, 4) gives 0x0300. A
// longer value is not cut, and the buffer has room for the prefix and eight digits.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string HeaderLine(const wmf::Header& h) {
    return "HEADER type=" + std::to_string(h.type) + " version=" + Hex(h.version, 4) +
           " words=" + std::to_string(h.sizeWords) + " objects=" + std::to_string(h.objects) +
           " maxrecord=" + std::to_string(h.maxRecordWords);
}

std::string PlaceableLine(const wmf::Placeable& p) {
    return "PLACEABLE " + std::to_string(p.left) + "," + std::to_string(p.top) + "," +
           std::to_string(p.right) + "," + std::to_string(p.bottom) +
           " inch=" + std::to_string(p.unitsPerInch);
}

// The index that an object-creating record takes, as a player hands them out.
std::string TakeIndex(IndexPool& indices) {
    // Each call uses up an index, so a creating record must call this exactly once, or the numbers
    // of later objects would shift.
    std::optional<std::uint16_t> index = indices.Take();
    return index ? std::to_string(*index) : "-";
}

std::string Points(const MetafileRecord& r, bool& ok) {
    std::size_t count = 0;
    // This checks that the count and all the points it promises lie inside the record, so the loop
    // below needs no bounds test.
    ok = wmf::DecodePointCount(r.params, count);
    if (!ok) return {};
    std::string text;
    const std::uint8_t* p = r.params.data() + wmf::CountBytes;
    for (std::size_t i = 0; i < count; ++i, p += wmf::PointBytes) {
        POINT at = wmf::DecodeArrayPoint(p);
        text += " (" + std::to_string(at.x) + "," + std::to_string(at.y) + ")";
    }
    return text;
}

// The points of a POLYPOLYGON, its polygons apart by " /".
std::string PolyPoints(const MetafileRecord& r, bool& ok) {
    const std::size_t size = r.params.size();
    const std::uint8_t* p = r.params.data();
    ok = size >= wmf::CountBytes;
    if (!ok) return {};
    // The record holds the number of polygons, then one point count for each, then all the points
    // in a row. Each of these parts is checked to fit before it is read.
    const std::size_t polygons = wmf::Get16(p);
    // The leading 1 is the polygon count itself: two polygons need three count words before the
    // first point.
    ok = size >= wmf::CountBytes * (1 + polygons);
    if (!ok) return {};
    std::size_t total = 0;
    for (std::size_t i = 0; i < polygons; ++i)
        total += wmf::Get16(p + wmf::CountBytes * (1 + i));
    const std::uint8_t* at = p + wmf::CountBytes * (1 + polygons);
    // Compares the points promised by all the counts with the bytes left. Two polygons of 3 and 4
    // points need room for seven points; spare bytes after them are accepted.
    ok = std::size_t(p + size - at) >= total * wmf::PointBytes;
    if (!ok) return {};
    std::string text;
    for (std::size_t i = 0; i < polygons; ++i) {
        if (i > 0) text += " /";
        const std::size_t count = wmf::Get16(p + wmf::CountBytes * (1 + i));
        // at is not reset between polygons, as the points of the next one follow directly.
        for (std::size_t k = 0; k < count; ++k, at += wmf::PointBytes) {
            POINT q = wmf::DecodeArrayPoint(at);
            text += " (" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
        }
    }
    return text;
}

// The line of one record; ok false when the record is too short for its own fields.
std::string RecordLine(const MetafileRecord& r, IndexPool& indices, bool& ok) {
    // Must be called for each record in file order, because creating and deleting records change
    // indices and later lines depend on that state. A failed size check leaves ok false and breaks
    // out to the empty return at the end.
    const std::uint8_t* p = r.params.data();
    std::size_t size = r.params.size();
    const char* name = wmf::RecordName(r.function);
    std::string words = " words=" + std::to_string(r.sizeWords);
    ok = true;
    switch (r.function) {
    case wmf::META_CREATEPENINDIRECT: {
        // The size is checked before TakeIndex runs, so a record that is too short takes no index.
        if (!(ok = size >= wmf::PenBytes)) break;
        wmf::LogPen pen = wmf::DecodePen(p);
        return std::string(name) + " " + TakeIndex(indices) +
               " style=" + std::to_string(pen.style) + " width=" + std::to_string(pen.width) +
               " colour=" + Colour(pen.colour);
    }
    case wmf::META_CREATEBRUSHINDIRECT: {
        if (!(ok = size >= wmf::BrushBytes)) break;
        wmf::LogBrush brush = wmf::DecodeBrush(p);
        return std::string(name) + " " + TakeIndex(indices) +
               " style=" + std::to_string(brush.style) + " colour=" + Colour(brush.colour) +
               " hatch=" + std::to_string(brush.hatch);
    }
    case wmf::META_SELECTOBJECT:
    case wmf::META_DELETEOBJECT:
        if (!(ok = size >= wmf::IndexBytes)) break;
        // Deleting returns the index to the pool, where a later creating record can take it again.
        // Selecting leaves the pool alone.
        if (r.function == wmf::META_DELETEOBJECT) indices.Give(wmf::Get16(p));
        return std::string(name) + " " + std::to_string(wmf::Get16(p));
    case wmf::META_MOVETO:
    case wmf::META_LINETO: {
        if (!(ok = size >= wmf::PointBytes)) break;
        POINT at = wmf::DecodeMovePoint(p);
        return std::string(name) + " " + std::to_string(at.x) + " " + std::to_string(at.y);
    }
    case wmf::META_POLYGON:
    case wmf::META_POLYLINE: {
        // The text begins with a space before its first point, so it is joined to the name without
        // another; a polygon of no points prints the bare name.
        std::string points = Points(r, ok);
        if (ok) return name + points;
        break;
    }
    case wmf::META_POLYPOLYGON: {
        std::string rings = PolyPoints(r, ok);
        if (ok) return name + rings;
        break;
    }
    case wmf::META_EOF:
        return name;
    default:
        // An unknown function has a null name, which must be caught before a string is built from
        // it.
        if (!name) return "RECORD " + Hex(r.function, 4) + words;
        // Objects whose fields are not printed still occupy an index. Without taking it here, pens
        // and brushes created after them would be listed under the wrong numbers.
        if (wmf::CreatesObject(r.function))
            return std::string(name) + " " + TakeIndex(indices) + words;
        return name + words;
    }
    // Reached only with ok false, since each case that succeeds has already returned its line.
    return {};
}

// Hands the header lines (when asked) and the record lines to emit as they come; false at an
// ERROR line.
template <typename Emit>
bool Dump(const char* path, bool withHeader, Emit emit) {
    // Lines are handed out as they are made, so when an error turns up halfway, the lines of the
    // good records before it have already gone to emit and the ERROR line comes last.
    std::string why;
    std::unique_ptr<MetafileFile> file = OpenMetafileFile(path, &why);
    if (!file) {
        emit("ERROR " + why);
        return false;
    }
    if (withHeader && file->placeable) emit(PlaceableLine(*file->placeable));
    if (withHeader) emit(HeaderLine(file->header));
    // The pool is as large as the object count in the header, so a file that creates more objects
    // than it declares shows a dash for the extra ones.
    IndexPool indices(file->header.objects);
    MetafileRecordReader reader(*file);
    MetafileRecord record;
    for (;;) {
        MetafileRecordReader::Step step = reader.Next(record);
        if (step == MetafileRecordReader::Step::Malformed) {
            emit("ERROR " + reader.why());
            return false;
        }
        if (step == MetafileRecordReader::Step::End) return true; // no EOF record: allowed
        bool ok = true;
        std::string line = RecordLine(record, indices, ok);
        if (!ok) {
            emit("ERROR record at byte " + std::to_string(record.offset) +
                 ": too short for its fields");
            return false;
        }
        emit(line);
        // Reading stops at the end record, after its line has been emitted; bytes that follow it
        // in the file are not looked at.
        if (record.function == wmf::META_EOF) return true;
    }
}

} // namespace

std::string DumpMetafile(const char* path, bool* ok) {
    std::string text;
    // The text is returned on failure too, and then closes with the ERROR line.
    bool complete = Dump(path, true, [&](const std::string& line) { text += line + "\n"; });
    if (ok) *ok = complete;
    return text;
}

bool PrintMetafileDump(const char* path, std::FILE* out) {
    return Dump(path, true, [&](const std::string& line) {
        std::fputs(line.c_str(), out);
        std::fputc('\n', out);
    });
}

// Steps through the records without decoding their fields; decoding is left to RecordLine. The
// first problem met is the one returned.
std::string MetafileProblem(const char* path) {
    std::string why;
    std::unique_ptr<MetafileFile> file = OpenMetafileFile(path, &why);
    if (!file) return why;
    MetafileRecordReader reader(*file);
    MetafileRecord record;
    for (;;) {
        switch (reader.Next(record)) {
        case MetafileRecordReader::Step::Malformed:
            return reader.why();
        case MetafileRecordReader::Step::End:
            // Stricter than Dump, which accepts a file that stops without an end record.
            return "no end record";
        case MetafileRecordReader::Step::Record:
            if (record.function == wmf::META_EOF) return {};
            // Leaves only the switch; the outer loop goes on to the next record.
            break;
        }
    }
}

std::vector<std::string> MetafileTrace(const char* path) {
    std::vector<std::string> lines;
    // The result of Dump is not needed, because a failure is visible as an ERROR line at the end
    // of the list.
    Dump(path, false, [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

} // namespace platform::gdi
