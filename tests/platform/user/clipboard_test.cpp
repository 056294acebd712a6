/*
 * Follows a bitmap into the clipboard's ownership and out again. The tests draw bitmaps, hand them
 * over in the order open, empty, set, close, and then look at both sides: the handle USER keeps,
 * and the pixels or SVG that reached the headless backend. FindBitmap tells whether a handle is
 * still live.
 */
#include "platform/gdi/gdi_objects.h"
#include "user_fixture.h"

namespace user_test {
namespace {

using platform::gdi::FindBitmap;
using Clipboard = UserTest;

// A bitmap of one colour, not selected anywhere.
HBITMAP FilledBitmap(int width, int height, COLORREF colour) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(mem, width, height);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(mem, &all, brush);
    // The bitmap leaves the DC before the DC is deleted, so the caller gets a handle that the
    // clipboard can take or DeleteObject can free.
    SelectObject(mem, old);
    DeleteObject(brush);
    DeleteDC(mem);
    return bitmap;
}

// Once SetClipboardData succeeds the clipboard owns the bitmap, so a caller must not delete it.
// Emptying first is what frees the previous one.
void Copy(HBITMAP bitmap) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, KeepsTheBitmapAndFreesItWhenEmptiedForTheNext) {
    HBITMAP first = FilledBitmap(3, 2, RGB(255, 0, 0));
    HBITMAP second = FilledBitmap(4, 4, RGB(0, 0, 255));
    Copy(first);
    ASSERT_TRUE(FindBitmap(first));
    EXPECT_EQ(platform::user::ClipboardBitmap(), first);
    const platform::Surface* pixels = platform::headless::ClipboardPixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 3);
    // RGB() keeps red in the low byte, while a surface pixel has it in the high one: 0xFF0000 is
    // red. (2, 1) is the last pixel of a 3 by 2 bitmap.
    EXPECT_EQ(pixels->At(2, 1), 0xFF0000u);

    Copy(second);
    EXPECT_FALSE(FindBitmap(first));
    EXPECT_EQ(platform::user::ClipboardBitmap(), second);
    EXPECT_EQ(platform::headless::ClipboardPixels()->At(3, 3), 0x0000FFu);
    EXPECT_EQ(platform::headless::ClipboardSetCount(), 2);

    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(FindBitmap(second));
    EXPECT_FALSE(platform::headless::ClipboardPixels());
}

TEST_F(Clipboard, AnSvgGoesBesideTheBitmapUntilEmptied) {
    const std::string svg = "<svg/>";
    EXPECT_FALSE(SetClipboardSvg(svg.data(), svg.size())); // not open
    ASSERT_TRUE(OpenClipboard(nullptr));
    SetClipboardData(CF_BITMAP, FilledBitmap(2, 2, 0));
    EXPECT_TRUE(SetClipboardSvg(svg.data(), svg.size()));
    CloseClipboard();
    ASSERT_TRUE(platform::headless::ClipboardSvg());
    EXPECT_EQ(*platform::headless::ClipboardSvg(), svg);
    EXPECT_TRUE(platform::headless::ClipboardPixels());

    Copy(FilledBitmap(2, 2, 0)); // emptied first: the picture goes with the bitmap
    EXPECT_FALSE(platform::headless::ClipboardSvg());
    EXPECT_TRUE(platform::headless::ClipboardPixels());
}

TEST_F(Clipboard, RefusesWhatItCannotTake) {
    HBITMAP bitmap = FilledBitmap(2, 2, 0);
    EXPECT_FALSE(SetClipboardData(CF_BITMAP, bitmap)); // not open
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)); // one holder at a time
    EXPECT_FALSE(SetClipboardData(CF_BITMAP + 1, bitmap));
    // A live handle of the wrong kind is refused as well.
    EXPECT_FALSE(SetClipboardData(CF_BITMAP, HBITMAP(GetStockObject(BLACK_PEN))));
    CloseClipboard();
    EXPECT_FALSE(platform::user::ClipboardBitmap());
    EXPECT_EQ(platform::headless::ClipboardSetCount(), 0);
    EXPECT_TRUE(DeleteObject(bitmap)); // still the caller's
}

} // namespace
} // namespace user_test
