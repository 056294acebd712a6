// Pens, brushes, bitmaps and DCs behind handles: selection, deletion, and handles that name
// nothing.
#include "platform/gdi/gdi.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// These tests drive a handle-based drawing API through its return values: what a selection
// displaces, when a deletion is refused, and what calls give for handles that name nothing. They
// follow one life cycle: create a DC and objects, select them while keeping what they displace,
// put that back, and then delete, since an object that a DC still holds cannot be deleted. Pixels
// read back with GetPixel show whether a call drew or left the bitmap alone.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Green = RGB(0, 255, 0);

TEST(SelectObject, ReturnsTheObjectItDisplacedOfTheSameKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN red = CreatePen(PS_SOLID, 1, Red), green = CreatePen(PS_SOLID, 1, Green);
    HBRUSH brush = CreateSolidBrush(Red);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);

    // A new DC starts with the stock black pen selected, so the first selection hands back that
    // stock object and not null.
    HGDIOBJ firstPen = SelectObject(dc, red);
    EXPECT_EQ(firstPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, green), red);
    HGDIOBJ firstBrush = SelectObject(dc, brush);
    EXPECT_EQ(firstBrush, GetStockObject(WHITE_BRUSH));
    // A new memory DC already holds a default bitmap, which comes back here and is kept so that it
    // can be put back below.
    HGDIOBJ firstBitmap = SelectObject(dc, bitmap);
    EXPECT_TRUE(firstBitmap);
    EXPECT_NE(firstBitmap, HGDIOBJ(bitmap));

    // A failed selection changes nothing.
    HPEN gone = CreatePen(PS_SOLID, 1, Red);
    DeleteObject(gone);
    EXPECT_FALSE(SelectObject(dc, gone));

    // Getting green back, and not null or gone, shows that the failed selection left the current
    // pen in place.
    EXPECT_EQ(SelectObject(dc, firstPen), green);
    EXPECT_EQ(SelectObject(dc, firstBrush), brush);
    EXPECT_EQ(SelectObject(dc, firstBitmap), bitmap);

    EXPECT_TRUE(DeleteDC(dc));
    for (HGDIOBJ object : {HGDIOBJ(red), HGDIOBJ(green), HGDIOBJ(brush), HGDIOBJ(bitmap)})
        EXPECT_TRUE(DeleteObject(object));
}

TEST(DeleteObject, FailsWhileTheObjectIsSelected) {
    HDC dc = CreateCompatibleDC(nullptr), other = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, Red);
    HBRUSH brush = CreateSolidBrush(Green);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
    HGDIOBJ oldPen = SelectObject(other, pen); // held by a DC other than the one drawn on
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SelectObject(dc, pen);

    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(bitmap));
    // ... and the objects still work.
    MoveTo(dc, 0, 1);
    // The line covers x = 0 and 1 on row 1 and leaves out its end point (2,1), so the probe at
    // (1,1) is the last pixel drawn.
    LineTo(dc, 2, 1);
    EXPECT_EQ(GetPixel(dc, 1, 1), Red);

    SelectObject(dc, oldPen);
    EXPECT_FALSE(DeleteObject(pen)); // still in the other DC
    SelectObject(other, oldPen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)); // gone

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBitmap);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bitmap));

    // Stock objects are never freed.
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success yet leaves it usable, as the selection on the next
    // line shows. That selection displaces the white brush because oldBrush, the DC's initial one,
    // was put back above.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(SelectObject(dc, black), GetStockObject(WHITE_BRUSH));
    DeleteDC(dc);
    DeleteDC(other);
}

TEST(Handles, NullStaleAndWrongKindHandlesFailQuietly) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HPEN pen = CreatePen(PS_SOLID, 1, Red);
    HBRUSH brush = CreateSolidBrush(Red);

    HDC staleDC = CreateCompatibleDC(nullptr);
    DeleteDC(staleDC);
    HPEN stalePen = CreatePen(PS_SOLID, 1, Red);
    DeleteObject(stalePen);
    HBRUSH staleBrush = CreateSolidBrush(Red);
    DeleteObject(staleBrush);
    HBRUSH reuse = CreateSolidBrush(Green); // likely in the freed slot, under a new handle
    // A DC handle wrapped as an object handle gets past the compiler, so its kind has to be
    // checked when the call runs.
    HGDIOBJ dcAsObject(dc.value);

    RECT r{0, 0, 4, 4};
    POINT triangle[] = {{0, 0}, {3, 0}, {0, 3}};
    struct Call {
        std::string name;
        std::function<long long()> call;
    };
    // Handle results are reduced to their value and BOOL results widen to long long, so a null
    // handle and FALSE both compare equal to 0 in one loop.
    const std::vector<Call> calls = {
        {"SelectObject on a stale DC", [&] { return SelectObject(staleDC, pen).value; }},
        {"SelectObject on a null DC", [&] { return SelectObject(nullptr, pen).value; }},
        {"SelectObject of a stale pen", [&] { return SelectObject(dc, stalePen).value; }},
        {"SelectObject of null", [&] { return SelectObject(dc, nullptr).value; }},
        {"SelectObject of a DC", [&] { return SelectObject(dc, dcAsObject).value; }},
        {"DeleteObject of a stale pen", [&] { return DeleteObject(stalePen); }},
        {"DeleteObject of a stale brush", [&] { return DeleteObject(staleBrush); }},
        {"DeleteObject of null", [&] { return DeleteObject(nullptr); }},
        {"DeleteObject of a DC", [&] { return DeleteObject(dcAsObject); }},
        {"DeleteDC of a stale DC", [&] { return DeleteDC(staleDC); }},
        {"DeleteDC of null", [&] { return DeleteDC(nullptr); }},
        {"MoveTo", [&] { return MoveTo(staleDC, 1, 1); }},
        {"LineTo", [&] { return LineTo(staleDC, 3, 3); }},
        {"Polygon", [&] { return Polygon(staleDC, triangle, 3); }},
        {"Polygon without points", [&] { return Polygon(dc, nullptr, 3); }},
        {"FillRect on a stale DC", [&] { return FillRect(staleDC, &r, brush); }},
        {"FillRect with a stale brush", [&] { return FillRect(dc, &r, staleBrush); }},
        {"FillRect with a pen", [&] { return FillRect(dc, &r, HBRUSH(HGDIOBJ(pen))); }},
        {"BitBlt to a stale DC", [&] { return BitBlt(staleDC, 0, 0, 4, 4, dc, 0, 0, SRCCOPY); }},
        {"BitBlt from a stale DC", [&] { return BitBlt(dc, 0, 0, 4, 4, staleDC, 0, 0, SRCCOPY); }},
        {"StretchBlt from a stale DC",
         [&] { return StretchBlt(dc, 0, 0, 4, 4, staleDC, 0, 0, 2, 2, SRCCOPY); }},
        {"CreateCompatibleBitmap for a stale DC",
         [&] { return CreateCompatibleBitmap(staleDC, 4, 4).value; }},
    };
    for (const Call& c : calls)
        EXPECT_EQ(c.call(), 0) << c.name;
    // GetPixel reports failure with CLR_INVALID and not with 0, since 0 is the colour black; it
    // therefore stands outside the table.
    EXPECT_EQ(GetPixel(staleDC, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);

    // Nothing reached the good DC's pixels, and its pen and brush are still its own.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(dc, x, y), RGB(0, 0, 0));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, reuse), GetStockObject(WHITE_BRUSH));

    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    for (HGDIOBJ object : {HGDIOBJ(bitmap), HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(reuse)})
        EXPECT_TRUE(DeleteObject(object));
}

TEST(Bitmaps, ABitmapIsSelectedIntoOneMemoryDcAtATime) {
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, Red);

    HGDIOBJ firstDefault = SelectObject(first, bitmap);
    ASSERT_TRUE(firstDefault);
    // A pen may sit in two DCs at once, but a bitmap may not: while the first DC holds it, the
    // second gets null.
    EXPECT_FALSE(SelectObject(second, bitmap));
    EXPECT_EQ(SelectObject(first, bitmap), bitmap); // again into its own DC is fine
    HGDIOBJ oldPen = SelectObject(first, pen);
    MoveTo(first, 0, 2);
    // The line runs to x = 4, one past the last column, because the end point is left out; the
    // pixel at (3,2) is still drawn.
    LineTo(first, 4, 2);

    // Let go by the first DC, it can move to the second and keeps its pixels.
    SelectObject(first, firstDefault);
    EXPECT_TRUE(SelectObject(second, bitmap));
    EXPECT_EQ(GetPixel(second, 3, 2), Red);

    // Deleting the DC that holds it lets go of it too.
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(SelectObject(first, bitmap));
    SelectObject(first, firstDefault);
    SelectObject(first, oldPen);
    DeleteDC(first);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(Bitmaps, ImpossibleSizesGiveNoBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The first four pairs have a side that is zero or negative. The last has two positive sides,
    // but 32768 x 32768 is 1,073,741,824 pixels, so the size itself must be refused.
    const int sizes[][2] = {{0, 4}, {4, 0}, {-1, 4}, {4, -1}, {1 << 15, 1 << 15}};
    for (const auto& size : sizes)
        EXPECT_FALSE(CreateCompatibleBitmap(dc, size[0], size[1])) << size[0] << "x" << size[1];
    DeleteDC(dc);
}

} // namespace
