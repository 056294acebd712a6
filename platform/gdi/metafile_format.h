// The Windows metafile format as we read and write it: record function numbers, the fixed layouts
// of the header, the placeable header and the records we use, and little-endian field access.
//
// A metafile is an optional 22-byte placeable header, an 18-byte standard header, then records.
// Every record starts with its size in 16-bit words (32 bits, the 6-byte record head included)
// and its function number (16 bits); its parameters follow. All fields are little-endian.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::gdi::wmf {

// Record function numbers.
constexpr std::uint16_t META_EOF = 0x0000;
constexpr std::uint16_t META_SAVEDC = 0x001E;
constexpr std::uint16_t META_REALIZEPALETTE = 0x0035;
constexpr std::uint16_t META_SETPALENTRIES = 0x0037;
constexpr std::uint16_t META_CREATEPALETTE = 0x00F7;
constexpr std::uint16_t META_SETBKMODE = 0x0102;
constexpr std::uint16_t META_SETMAPMODE = 0x0103;
constexpr std::uint16_t META_SETROP2 = 0x0104;
constexpr std::uint16_t META_SETRELABS = 0x0105;
constexpr std::uint16_t META_SETPOLYFILLMODE = 0x0106;
constexpr std::uint16_t META_SETSTRETCHBLTMODE = 0x0107;
constexpr std::uint16_t META_SETTEXTCHAREXTRA = 0x0108;
constexpr std::uint16_t META_RESTOREDC = 0x0127;
constexpr std::uint16_t META_SELECTCLIPREGION = 0x012C;
constexpr std::uint16_t META_SELECTOBJECT = 0x012D;
constexpr std::uint16_t META_SETTEXTALIGN = 0x012E;
constexpr std::uint16_t META_DIBCREATEPATTERNBRUSH = 0x0142;
constexpr std::uint16_t META_DELETEOBJECT = 0x01F0;
constexpr std::uint16_t META_CREATEPATTERNBRUSH = 0x01F9;
constexpr std::uint16_t META_SETBKCOLOR = 0x0201;
constexpr std::uint16_t META_SETTEXTCOLOR = 0x0209;
constexpr std::uint16_t META_SETWINDOWORG = 0x020B;
constexpr std::uint16_t META_SETWINDOWEXT = 0x020C;
constexpr std::uint16_t META_SETVIEWPORTORG = 0x020D;
constexpr std::uint16_t META_SETVIEWPORTEXT = 0x020E;
constexpr std::uint16_t META_LINETO = 0x0213;
constexpr std::uint16_t META_MOVETO = 0x0214;
constexpr std::uint16_t META_CREATEPENINDIRECT = 0x02FA;
constexpr std::uint16_t META_CREATEFONTINDIRECT = 0x02FB;
constexpr std::uint16_t META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr std::uint16_t META_POLYGON = 0x0324;
constexpr std::uint16_t META_POLYLINE = 0x0325;
constexpr std::uint16_t META_INTERSECTCLIPRECT = 0x0416;
constexpr std::uint16_t META_RECTANGLE = 0x041B;
constexpr std::uint16_t META_CREATEREGION = 0x06FF;
// Records that other programs write and the player draws.
constexpr std::uint16_t META_ELLIPSE = 0x0418;
constexpr std::uint16_t META_TEXTOUT = 0x0521;
constexpr std::uint16_t META_POLYPOLYGON = 0x0538;
constexpr std::uint16_t META_ROUNDRECT = 0x061C;
constexpr std::uint16_t META_ARC = 0x0817;
constexpr std::uint16_t META_PIE = 0x081A;
constexpr std::uint16_t META_CHORD = 0x0830;
constexpr std::uint16_t META_EXTTEXTOUT = 0x0A32;

// Mapping modes (SETMAPMODE).
constexpr std::uint16_t MM_TEXT = 1;
constexpr std::uint16_t MM_LOMETRIC = 2;
constexpr std::uint16_t MM_HIMETRIC = 3;
constexpr std::uint16_t MM_LOENGLISH = 4;
constexpr std::uint16_t MM_HIENGLISH = 5;
constexpr std::uint16_t MM_TWIPS = 6;
constexpr std::uint16_t MM_ISOTROPIC = 7;
constexpr std::uint16_t MM_ANISOTROPIC = 8;

// Records that create an object: each takes the lowest free index of the object table, so a
// player must account for them even when it cannot make the object itself.
constexpr bool CreatesObject(std::uint16_t function) {
    switch (function) {
    case META_CREATEPALETTE:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEPENINDIRECT:
    case META_CREATEFONTINDIRECT:
    case META_CREATEBRUSHINDIRECT:
    case META_CREATEREGION:
        return true;
    default:
        return false;
    }
}

// The name of a record function, or null for one we do not know.
const char* RecordName(std::uint16_t function);

// Little-endian field access.
inline std::uint16_t Get16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::int16_t GetS16(const std::uint8_t* p) {
    return std::int16_t(Get16(p));
}
inline std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(Get16(p)) | (std::uint32_t(Get16(p + 2)) << 16);
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, std::uint16_t(v));
    Put16(p + 2, std::uint16_t(v >> 16));
}

constexpr std::size_t WordBytes = 2;

// The standard header.
constexpr std::size_t HeaderBytes = 18;
constexpr std::uint16_t HeaderWords = HeaderBytes / WordBytes;
constexpr std::uint16_t MemoryMetafileType = 1; // what GDI writes into disk files too
constexpr std::uint16_t DiskMetafileType = 2;
constexpr std::uint16_t Version100 = 0x0100;
constexpr std::uint16_t Version300 = 0x0300;

struct Header {
    std::uint16_t type = MemoryMetafileType;
    std::uint16_t headerWords = HeaderWords;
    std::uint16_t version = Version300;
    std::uint32_t sizeWords = HeaderWords; // the whole metafile, header included
    std::uint16_t objects = 0;             // the object table's size
    std::uint32_t maxRecordWords = 0;
    std::uint16_t members = 0; // unused, 0
};

void EncodeHeader(const Header& header, std::uint8_t* out); // HeaderBytes
Header DecodeHeader(const std::uint8_t* in);                // HeaderBytes

// The placeable header that some programs put before the standard one.
constexpr std::size_t PlaceableBytes = 22;
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;

struct Placeable {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t unitsPerInch = 0;
};

Placeable DecodePlaceable(const std::uint8_t* in); // PlaceableBytes; the key is checked apart
// The 22 bytes of a placeable header, its checksum (the XOR of the ten words before it) included.
void EncodePlaceable(const Placeable& placeable, std::uint8_t* out);
constexpr std::uint16_t PlaceableWords = PlaceableBytes / WordBytes;

// The record head: size in words (4 bytes), function (2 bytes).
constexpr std::size_t RecordHeadBytes = 6;
constexpr std::uint32_t RecordHeadWords = RecordHeadBytes / WordBytes;
constexpr std::uint32_t EofRecordWords = RecordHeadWords;

// Parameter layouts.
constexpr std::size_t IndexBytes = 2;  // SELECTOBJECT, DELETEOBJECT
constexpr std::size_t PointBytes = 4;  // MOVETO, LINETO: y then x; in point arrays: x then y
constexpr std::size_t CountBytes = 2;  // POLYGON, POLYLINE: the point count before the points
constexpr std::size_t ColourBytes = 4; // red, green, blue, one byte of flags
constexpr std::size_t PenBytes = 10;   // style 2, width as a point 4 (x counts), colour 4
constexpr std::size_t BrushBytes = 8;  // style 2, colour 4, hatch 2

constexpr std::size_t MaxPoints = 0xFFFF; // the count is 16 bits
constexpr std::size_t MaxPolyParamBytes = CountBytes + MaxPoints * PointBytes;

// Pen styles keep their kind in the low bits; the higher bits carry end caps and joins.
constexpr std::uint16_t PenStyleMask = 0x000F;

struct LogPen {
    std::uint16_t style = 0;
    std::int16_t width = 0;
    COLORREF colour = 0;
};

struct LogBrush {
    std::uint16_t style = 0;
    COLORREF colour = 0;
    std::uint16_t hatch = 0;
};

void EncodePen(const LogPen& pen, std::uint8_t* out); // PenBytes
LogPen DecodePen(const std::uint8_t* in);
void EncodeBrush(const LogBrush& brush, std::uint8_t* out); // BrushBytes
LogBrush DecodeBrush(const std::uint8_t* in);

// The points of a POLYGON or POLYLINE parameter block, or false when the block is shorter than
// its count says.
bool DecodePointCount(std::span<const std::uint8_t> params, std::size_t& count);
POINT DecodeArrayPoint(const std::uint8_t* in); // x then y
POINT DecodeMovePoint(const std::uint8_t* in);  // y then x

} // namespace platform::gdi::wmf
