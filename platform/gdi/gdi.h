// GDI: device contexts, pens, brushes, bitmaps, drawing calls and metafiles.
//
// Behaviour the program relies on:
// - Each DC keeps its own pen, brush, bitmap and current position; SelectObject returns the
//   object it displaced (0 when it fails).
// - LineTo draws from the current position to the point without painting the end pixel and makes
//   the point current. Polygon draws its closed outline with the pen and fills the inside with
//   the brush, alternate (even-odd) rule. FillRect leaves out the right and bottom edges.
// - Lines and polygons are clipped to the surface before they are rasterised.
// - A metafile DC (CreateMetaFile) records SelectObject, MoveTo, LineTo, Polygon and PolyPolygon
// into a
//   standard Windows metafile; CloseMetaFile puts the finished file in place atomically.
#pragma once

#include "platform/win_types.h"

#include <cstddef>

// Pen styles
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Brush styles
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;

// Stock objects
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;

// Raster operations
constexpr DWORD SRCCOPY = 0x00CC0020;

// Objects
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HGDIOBJ GetStockObject(int index);
// Makes a pen, brush or bitmap current in the DC and returns the one it displaced; 0 when the DC
// or the object is not valid, or (for a bitmap) the bitmap is selected into another DC.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Frees a pen, brush or bitmap. Fails (FALSE) for an object that is still selected into a DC;
// stock objects are never freed. An object that an open metafile holds in its object table
// is deleted there too (a DELETEOBJECT record), which frees its index.
BOOL DeleteObject(HGDIOBJ object);

// Device contexts and bitmaps
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A bitmap of width x height pixels, black; 0 for a size of 0 or less, or one too large.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// Drawing. Coordinates are 16-bit: the low 16 bits of each int are taken.
// MoveTo returns the previous position, x in the low word and y in the high word.
DWORD MoveTo(HDC dc, int x, int y);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polygon(HDC dc, const POINT* points, int count);
// Several polygons, counts[i] points each one after another in points, filled as one by the
// alternate rule (one inside another is a hole) and each outlined.
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
COLORREF GetPixel(HDC dc, int x, int y); // CLR_INVALID outside the surface or for a bad DC
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Metafiles
// A DC that records into the metafile file name. The file appears only at CloseMetaFile; until
// then an earlier file of that name stays as it was. 0 when the file cannot be created.
HDC CreateMetaFile(const char* fileName);
// The same for a portable metafile, which other programs show at its size and on black: the
// same records after a placeable header (box 0, 0, width, height at 96 units an inch), an
// anisotropic window of that size at 0, 0 and a black polygon over it, drawn with a brush and a
// pen that are deleted again, so that later objects take the indices of a plain file.
HDC CreatePortableMetaFile(const char* fileName, int width, int height);
// Completes the recording and moves the file into place; 0 (and no file) when that fails.
// DeleteDC on a recording DC instead abandons it: no file appears, an earlier one stays.
HMETAFILE CloseMetaFile(HDC dc);
// Loads a metafile file, with or without a placeable header (whose size the standard header may
// count, as some writers do); 0 for a missing, short or malformed file.
HMETAFILE GetMetaFile(const char* fileName);
// Replays every record it knows on the DC and skips the others; records that would reach outside
// the file or the object table are not played. A file that states nothing of its coordinates
// plays in the DC's pixels as recorded; one with a placeable box or a window is fitted whole into
// the DC's surface, its aspect kept, and a placeable one is filled white in its box first.
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
// Frees the handle; the file stays.
BOOL DeleteMetaFile(HMETAFILE metafile);
// Draws a metafile's text in place of the player's own rendering (a box outline a character):
// the characters, the start of their baseline in the DC's pixels, the height of a capital in
// pixels and the baseline's angle in radians, counter-clockwise on the screen. It draws with
// MoveTo and LineTo on dc, whose pen is the text colour, and returns false to leave the text to
// the boxes. The program installs one that draws with its stroke font; null removes it.
using MetafileTextPainter = bool (*)(HDC dc, const char* text, std::size_t length, double x,
                                     double y, double height, double angle);
void SetMetafileTextPainter(MetafileTextPainter painter);
