/*
 * Drives windows through creation, resizing, painting and destruction, then checks the messages
 * recorded and the pixels left behind. A test may set handler() to answer chosen messages;
 * returning nullopt leaves a message to its usual treatment. The log keeps growing, so tests clear
 * it just before the step they examine. Invalidating only marks an area: painting happens later,
 * when WM_PAINT is fetched and dispatched or UpdateWindow forces it, and BeginPaint is what erases
 * the background.
 */
#include "platform/gdi/gdi_objects.h"
#include "user_fixture.h"

namespace user_test {
namespace {

using platform::PixelFromColour;
using Windows = UserTest;

const platform::Pixel Grey = PixelFromColour(ClassBrushColour);
const platform::Pixel White = PixelFromColour(RGB(255, 255, 255));

TEST_F(Windows, CreateSendsWmCreateAndDestroyTellsTheWindowThenItsChildren) {
    void* created = nullptr;
    handler() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // Only the first window's parameter is kept; the child's WM_CREATE carries a null one and
        // must not replace it.
        if (message == WM_CREATE && !created)
            created = reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams;
        return std::nullopt;
    };
    int token = 0;
    HWND parent = MakeWindow(RedrawClass, CW_USEDEFAULT, CW_USEDEFAULT, &token);
    // For a child window the menu argument is its control id, which is why HMENU(7u) comes back
    // from GetDlgCtrlID.
    HWND child =
        CreateWindow(PlainClass, "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(7u), nullptr, nullptr);
    ASSERT_TRUE(parent && child);
    EXPECT_EQ(created, &token);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), parent);

    // Drops the creation messages, so that the two counted below come from the destruction alone.
    received().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[0].window, parent);
    EXPECT_EQ(received()[0].message, WM_DESTROY);
    EXPECT_EQ(received()[1].window, child);
    EXPECT_EQ(received()[1].message, WM_DESTROY);

    // Stale handles fail quietly.
    RECT r;
    EXPECT_FALSE(IsWindow(parent) || IsWindow(child));
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_FALSE(GetClientRect(parent, &r));
    EXPECT_FALSE(ShowWindow(parent, SW_SHOWMAXIMIZED));
    EXPECT_FALSE(GetDC(parent));
    EXPECT_EQ(SendMessage(parent, WM_CLOSE, 0, 0), 0);
}

TEST_F(Windows, CreationFailsWithoutAClassAParentOrWhenWmCreateRefuses) {
    handler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Answering WM_CREATE with -1 makes CreateWindow give up the window and return null.
        if (message == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_FALSE(CreateWindow("NoSuchClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr));
    EXPECT_FALSE(
        CreateWindow(PlainClass, "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(MakeWindow());
    // A refused window must not stay behind as the main window.
    EXPECT_FALSE(platform::user::MainWindow());
}

TEST_F(Windows, MaximiseResizesKeepingTheTopLeftPixelsAndSendsWmSize) {
    platform::headless::SetScreenSize(800, 600);
    HWND window = MakeWindow();
    RECT normal = ClientRect(window);
    HDC dc = GetDC(window);
    // Right and bottom are exclusive: the fill covers x 2 to 4 and y 3 to 5, so the pixels (2, 3)
    // and (4, 5) checked below are its opposite corners.
    RECT spot{2, 3, 5, 6};
    FillRect(dc, &spot, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);

    received().clear();
    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWMAXIMIZED)); // it was hidden
    // The client area is what the screen leaves below the caption and the menu bar; the default
    // class has a menu.
    const int height = 600 - platform::headless::CaptionHeight - platform::headless::MenuBarHeight;
    EXPECT_EQ(ClientRect(window), (RECT{0, 0, 800, height}));
    EXPECT_EQ(PixelAt(window, 2, 3), White);
    EXPECT_EQ(PixelAt(window, 4, 5), White);
    // Pixels gained by growing are 0 and not the class brush, because nothing has called
    // BeginPaint yet.
    EXPECT_EQ(PixelAt(window, 799, height - 1), 0u);
    ASSERT_EQ(MessagesTo(window), std::vector<UINT>{WM_SIZE});
    EXPECT_EQ(received()[0].wParam, SIZE_MAXIMIZED);
    // The width is in the low word and the height in the high word.
    EXPECT_EQ(received()[0].lParam, LPARAM(MAKELONG(800, WORD(height))));

    received().clear();
    EXPECT_TRUE(ShowWindow(window, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(received().empty()); // no change, no WM_SIZE
    ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(ClientRect(window), normal);
}

TEST_F(Windows, ResizeInvalidatesAllWithRedrawStylesElseOnlyWhatCameNew) {
    struct Case {
        const char* className;
        bool whole;
    };
    for (Case c : {Case{RedrawClass, true}, Case{PlainClass, false}}) {
        SCOPED_TRACE(c.className);
        HWND window = MakeWindow(c.className, 400, 300);
        ShowWindow(window, SW_SHOW);
        PAINTSTRUCT paint;
        // Showing the window made all of it invalid. This paint clears that, or the area measured
        // after the resize would include it.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        RECT before = ClientRect(window);

        // Only the width grows, from 400 to 500. The plain class then repaints x from 400 to 500,
        // the redraw class from 0.
        platform::headless::QueueResize(window, 500, before.bottom);
        MSG msg;
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_PAINT));
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        EXPECT_EQ(paint.rcPaint, (RECT{c.whole ? 0 : 400, 0, 500, before.bottom}));
        // Clears away this window, so that the second class starts with a session of its own.
        platform::headless::Reset();
    }
}

TEST_F(Windows, BeginPaintErasesThePartThatNeedsPaintingWithTheClassBrush) {
    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOW);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint); // a window that appears is erased all over
    EndPaint(window, &paint);
    // False means that the background is already erased, here by the default answer to
    // WM_ERASEBKGND.
    EXPECT_FALSE(paint.fErase);
    EXPECT_EQ(paint.rcPaint, ClientRect(window));
    EXPECT_EQ(PixelAt(window, 0, 0), Grey);

    HDC dc = GetDC(window);
    RECT all = ClientRect(window);
    // White over everything shows afterwards exactly which pixels the erase turned back to grey.
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);
    RECT part{10, 10, 20, 20};
    InvalidateRect(window, &part, TRUE);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, UINT(WM_PAINT));
    DispatchMessage(&msg); // DefWindowProc paints: the erase alone
    EXPECT_EQ(PixelAt(window, 10, 10), Grey);
    EXPECT_EQ(PixelAt(window, 19, 19), Grey);
    EXPECT_EQ(PixelAt(window, 20, 20), White);
    EXPECT_EQ(PixelAt(window, 9, 9), White);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)); // validated

    // A procedure that does not erase leaves it to the painter; UpdateWindow paints at once.
    handler() = [](HWND painted, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Zero says that the background was not erased, so BeginPaint hands the job on by setting
        // fErase.
        if (message == WM_ERASEBKGND) return 0;
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT painting;
        BeginPaint(painted, &painting);
        EXPECT_TRUE(painting.fErase);
        EndPaint(painted, &painting);
        return 0;
    };
    InvalidateRect(window, nullptr, TRUE);
    received().clear();
    UpdateWindow(window);
    // WM_ERASEBKGND comes second because BeginPaint sends it from inside the handling of WM_PAINT.
    EXPECT_EQ(MessagesTo(window), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // Still white from the earlier fill: neither the handler nor BeginPaint erased it.
    EXPECT_EQ(PixelAt(window, 0, 0), White);
}

TEST_F(Windows, GetDCDrawsOnTheWindowsPixelsAndTheWindowTakesItsDCsAlong) {
    // Counted before the window exists, so that the comparison at the end covers the DCs it
    // brings.
    int dcs = platform::gdi::LiveDCCount();
    HWND window = MakeWindow();
    HDC dc = GetDC(window);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, 0, 0);
    LineTo(dc, 4, 0);
    // LineTo leaves out its end point: a line from 0 to 4 colours x 0 to 3, and pixel 4 keeps its
    // 0.
    EXPECT_EQ(PixelAt(window, 3, 0), White);
    EXPECT_EQ(PixelAt(window, 4, 0), 0u);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The first release ended this DC, so a second one finds nothing to release and returns 0.
    EXPECT_EQ(ReleaseDC(window, dc), 0);

    // Left unreleased on purpose: destroying the window must free it, after which drawing through
    // the old handle fails.
    HDC kept = GetDC(window);
    DestroyWindow(window);
    EXPECT_EQ(platform::gdi::LiveDCCount(), dcs);
    EXPECT_FALSE(LineTo(kept, 1, 1));
}

} // namespace
} // namespace user_test
