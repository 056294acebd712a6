// Encoding and decoding of the fixed metafile layouts.
#include "platform/gdi/metafile_format.h"

namespace platform::gdi::wmf {

// Returns string literals, so the pointer stays valid and must not be freed. An unknown function
// gives null, which callers have to test before using it as text.
const char* RecordName(std::uint16_t function) {
    switch (function) {
    case META_EOF:
        return "EOF";
    case META_SAVEDC:
        return "SAVEDC";
    case META_REALIZEPALETTE:
        return "REALIZEPALETTE";
    case META_SETPALENTRIES:
        return "SETPALENTRIES";
    case META_CREATEPALETTE:
        return "CREATEPALETTE";
    case META_SETBKMODE:
        return "SETBKMODE";
    case META_SETMAPMODE:
        return "SETMAPMODE";
    case META_SETROP2:
        return "SETROP2";
    case META_SETRELABS:
        return "SETRELABS";
    case META_SETPOLYFILLMODE:
        return "SETPOLYFILLMODE";
    case META_SETSTRETCHBLTMODE:
        return "SETSTRETCHBLTMODE";
    case META_SETTEXTCHAREXTRA:
        return "SETTEXTCHAREXTRA";
    case META_RESTOREDC:
        return "RESTOREDC";
    case META_SELECTCLIPREGION:
        return "SELECTCLIPREGION";
    case META_SELECTOBJECT:
        return "SELECTOBJECT";
    case META_SETTEXTALIGN:
        return "SETTEXTALIGN";
    case META_DIBCREATEPATTERNBRUSH:
        return "DIBCREATEPATTERNBRUSH";
    case META_DELETEOBJECT:
        return "DELETEOBJECT";
    case META_CREATEPATTERNBRUSH:
        return "CREATEPATTERNBRUSH";
    case META_SETBKCOLOR:
        return "SETBKCOLOR";
    case META_SETTEXTCOLOR:
        return "SETTEXTCOLOR";
    case META_SETWINDOWORG:
        return "SETWINDOWORG";
    case META_SETWINDOWEXT:
        return "SETWINDOWEXT";
    case META_SETVIEWPORTORG:
        return "SETVIEWPORTORG";
    case META_SETVIEWPORTEXT:
        return "SETVIEWPORTEXT";
    case META_LINETO:
        return "LINETO";
    case META_MOVETO:
        return "MOVETO";
    case META_CREATEPENINDIRECT:
        return "CREATEPENINDIRECT";
    case META_CREATEFONTINDIRECT:
        return "CREATEFONTINDIRECT";
    case META_CREATEBRUSHINDIRECT:
        return "CREATEBRUSHINDIRECT";
    case META_POLYGON:
        return "POLYGON";
    case META_POLYLINE:
        return "POLYLINE";
    case META_INTERSECTCLIPRECT:
        return "INTERSECTCLIPRECT";
    case META_RECTANGLE:
        return "RECTANGLE";
    case META_CREATEREGION:
        return "CREATEREGION";
    case META_ELLIPSE:
        return "ELLIPSE";
    case META_TEXTOUT:
        return "TEXTOUT";
    case META_POLYPOLYGON:
        return "POLYPOLYGON";
    case META_ROUNDRECT:
        return "ROUNDRECT";
    case META_ARC:
        return "ARC";
    case META_PIE:
        return "PIE";
    case META_CHORD:
        return "CHORD";
    case META_EXTTEXTOUT:
        return "EXTTEXTOUT";
    default:
        return nullptr;
    }
}

// Writes 18 bytes, field by field. The 32-bit size sits at offset 6, which is not a multiple of
// four, so copying the struct whole could bring in padding and shift the fields after it.
void EncodeHeader(const Header& h, std::uint8_t* out) {
    Put16(out + 0, h.type);
    Put16(out + 2, h.headerWords);
    Put16(out + 4, h.version);
    Put32(out + 6, h.sizeWords);
    Put16(out + 10, h.objects);
    Put32(out + 12, h.maxRecordWords);
    Put16(out + 16, h.members);
}

// The mirror of EncodeHeader. It reads 18 bytes without a length to check against and judges none
// of the values, so the caller must have that many bytes at hand.
Header DecodeHeader(const std::uint8_t* in) {
    Header h;
    h.type = Get16(in + 0);
    h.headerWords = Get16(in + 2);
    h.version = Get16(in + 4);
    h.sizeWords = Get32(in + 6);
    h.objects = Get16(in + 10);
    h.maxRecordWords = Get32(in + 12);
    h.members = Get16(in + 16);
    return h;
}

Placeable DecodePlaceable(const std::uint8_t* in) {
    // key 4, handle 2, then the bounding box, units per inch, 4 reserved bytes, checksum
    Placeable p;
    // The box is read as signed, since its corners may lie left of or above the origin. The key
    // and the checksum are not looked at here.
    p.left = GetS16(in + 6);
    p.top = GetS16(in + 8);
    p.right = GetS16(in + 10);
    p.bottom = GetS16(in + 12);
    p.unitsPerInch = Get16(in + 14);
    return p;
}

void EncodePlaceable(const Placeable& p, std::uint8_t* out) {
    Put32(out, PlaceableKey);
    Put16(out + 4, 0); // handle, 0 on disk
    // The cast keeps the bit pattern: -1 is stored as 0xFFFF, and GetS16 reads it back as -1.
    Put16(out + 6, std::uint16_t(p.left));
    Put16(out + 8, std::uint16_t(p.top));
    Put16(out + 10, std::uint16_t(p.right));
    Put16(out + 12, std::uint16_t(p.bottom));
    Put16(out + 14, p.unitsPerInch);
    Put32(out + 16, 0); // reserved
    // The checksum is the exclusive or of the ten words before it, so all of them, the zero ones
    // included, must be written first. For a box of 0, 0, 640, 480 at 96 units an inch, the box
    // and the scale contribute 0x0280 ^ 0x01E0 ^ 0x0060 = 0x0300, which is then combined with the
    // two halves of the key.
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= Get16(out + i);
    Put16(out + 20, sum);
}

namespace {

// Stored as red, green, blue and a zero flags byte: RGB(1, 2, 3) becomes the bytes 1, 2, 3, 0.
void PutColour(std::uint8_t* out, COLORREF c) {
    out[0] = GetRValue(c);
    out[1] = GetGValue(c);
    out[2] = GetBValue(c);
    out[3] = 0;
}

// The flags byte (palette index or palette-relative colours) is dropped: we have no palettes.
COLORREF GetColour(const std::uint8_t* in) {
    return RGB(in[0], in[1], in[2]);
}

} // namespace

// Fills 10 bytes. The width is a point of two words, which puts the colour at offset 6.
void EncodePen(const LogPen& pen, std::uint8_t* out) {
    Put16(out + 0, pen.style);
    Put16(out + 2, std::uint16_t(pen.width));
    Put16(out + 4, 0); // the width's y is not used
    PutColour(out + 6, pen.colour);
}

// Skips the word at offset 4, the unused y of the width, to match EncodePen.
LogPen DecodePen(const std::uint8_t* in) {
    return LogPen{Get16(in + 0), GetS16(in + 2), GetColour(in + 6)};
}

// Fills 8 bytes. The colour follows the style directly, at offset 2 and not 6 as in a pen.
void EncodeBrush(const LogBrush& brush, std::uint8_t* out) {
    Put16(out + 0, brush.style);
    PutColour(out + 2, brush.colour);
    Put16(out + 6, brush.hatch);
}

LogBrush DecodeBrush(const std::uint8_t* in) {
    return LogBrush{Get16(in + 0), GetColour(in + 2), Get16(in + 6)};
}

bool DecodePointCount(std::span<const std::uint8_t> params, std::size_t& count) {
    // Without this test the unsigned subtraction below would wrap round for an empty record and
    // let any count pass.
    if (params.size() < CountBytes) return false;
    count = Get16(params.data());
    // Three points of 4 bytes need 12 bytes after the count. A longer record also passes, and its
    // extra bytes go unused.
    return params.size() - CountBytes >= count * PointBytes;
}

// Points in an array hold x first and then y.
POINT DecodeArrayPoint(const std::uint8_t* in) {
    return POINT{GetS16(in), GetS16(in + 2)};
}
// MOVETO and LINETO store y before x, so the point 640, 400 is the word 400 followed by 640. Using
// the array decoder on them would swap the coordinates.
POINT DecodeMovePoint(const std::uint8_t* in) {
    return POINT{GetS16(in + 2), GetS16(in)};
}

} // namespace platform::gdi::wmf
