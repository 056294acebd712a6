// Kernel, GDI and USER share one handle table: a handle of one kind given where another is
// expected names a live entry of the wrong kind, and the call fails quietly, as for a stale one.
#include "platform/kernel/global_memory.h"
#include "user_fixture.h"

namespace user_test {
namespace {

using Handles = UserTest;

TEST_F(Handles, OfAnotherKindFailQuietly) {
    HWND window = MakeWindow();
    HMENU menu = GetMenu(window);
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_TRUE(window && menu && dc && pen && block);

    // Each live handle read as every other kind.
    const std::uint32_t values[] = {window.value, menu.value, dc.value, pen.value, block.value};
    for (std::uint32_t value : values) {
        SCOPED_TRACE(value);
        if (value != window.value) {
            EXPECT_FALSE(IsWindow(HWND(value)));
            EXPECT_FALSE(GetDC(HWND(value)));
        }
        if (value != menu.value) {
            EXPECT_EQ(GetMenuItemCount(HMENU(value)), -1);
        }
        if (value != dc.value) {
            EXPECT_EQ(MoveTo(HDC(value), 1, 1), 0u);
            EXPECT_FALSE(LineTo(HDC(value), 5, 5));
            EXPECT_FALSE(SelectObject(HDC(value), pen));
        }
        if (value != pen.value) {
            EXPECT_FALSE(SelectObject(dc, HGDIOBJ(value)));
            EXPECT_FALSE(DeleteObject(HGDIOBJ(value)));
        }
        if (value != block.value) {
            EXPECT_EQ(GlobalLock(HGLOBAL(value)), nullptr);
            EXPECT_EQ(GlobalSize(HGLOBAL(value)), 0u);
            EXPECT_EQ(GlobalFree(HGLOBAL(value)), HGLOBAL(value));
        }
    }
    // Nothing was freed or changed by the calls above.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_GT(GetMenuItemCount(menu), 0);
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));

    SelectObject(dc, GetStockObject(BLACK_PEN));
    ReleaseDC(window, dc);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(GlobalFree(block));
}

} // namespace
} // namespace user_test
