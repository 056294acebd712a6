// The window and application objects: the window class, painting, menu commands, and the
// message loop's end with the main window.
#include "classlib_fixture.h"
#include "platform/classlib/application.h"

#include <vector>

namespace classlib_test {
namespace {

using platform::Pixel;
using platform::PixelFromColour;

constexpr COLORREF Grey = RGB(128, 128, 128);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);

// Shared by the test windows and the tests. It lives outside the windows so that a destruction can
// still be counted after the object is gone, and so that a window made inside the application can
// report without the test holding it.
struct TLog {
    int classFills = 0;
    WNDCLASS filledIn; // as the library handed it to the hook
    std::vector<UINT> commands;
    bool paintSawErased = false;
    RECT painted;
    int destructions = 0;
};
TLog log;

class TTestWindow : public TWindow {
  public:
    explicit TTestWindow(const char* title = "Test") : TWindow(nullptr, title) {
        // The handler copies the number, because the loop variable is gone when a command arrives.
        for (UINT number : {7u, 9u})
            BindCommand(number, [number] { log.commands.push_back(number); });
    }
    ~TTestWindow() override { ++log.destructions; }

  protected:
    void FillWindowClass(WNDCLASS& windowClass) override {
        // The base fills in its defaults first, and the log takes its copy before the brush is
        // changed. In another order the log would not show the library's own values, or the base
        // could overwrite the grey brush.
        TWindow::FillWindowClass(windowClass);
        ++log.classFills;
        log.filledIn = windowClass;
        windowClass.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
    }
    // Paints a red square at the top left of the part being painted, after checking that the
    // part was erased with the class brush first.
    void PaintWindow(HDC dc, PAINTSTRUCT& paint) override {
        log.painted = paint.rcPaint;
        // Read before the square is drawn, since the square covers this very pixel and would turn
        // it red.
        log.paintSawErased = GetPixel(dc, paint.rcPaint.left, paint.rcPaint.top) == Grey;
        RECT square{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.left + 4,
                    paint.rcPaint.top + 4};
        HBRUSH red = CreateSolidBrush(Red);
        FillRect(dc, &square, red);
        // FillRect takes the brush as an argument and does not leave it selected, so it can be
        // deleted at once.
        DeleteObject(red);
    }
};

class TTestApp : public TApplication {
  public:
    // With false, CreateMainWindow gives null, which stands for a program that has no main window
    // to show.
    explicit TTestApp(bool makesWindow = true) : TApplication("TestApp"), makes_(makesWindow) {}

  protected:
    std::unique_ptr<TWindow> CreateMainWindow() override {
        return makes_ ? std::make_unique<TTestWindow>("Main") : nullptr;
    }

  private:
    bool makes_;
};

class WindowObjectTest : public ClasslibTest {
  protected:
    void SetUp() override {
        ClasslibTest::SetUp();
        // Clears the counts of the test before. The members without initialisers are zeroed too,
        // as the empty braces initialise each of them.
        log = TLog{};
    }
};

TEST_F(WindowObjectTest, CreateRegistersTheClassOnceThroughTheHook) {
    // Two objects of one type share a class name, so the second Create must find the class already
    // registered and not call the hook again.
    TTestWindow first("First"), second;
    ASSERT_TRUE(first.Create());
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(log.classFills, 1) << "a class is registered on first use only";
    EXPECT_EQ(log.filledIn.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(log.filledIn.hCursor, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(log.filledIn.cbClsExtra, 0);
    EXPECT_EQ(log.filledIn.cbWndExtra, 0);

    WNDCLASS registered;
    ASSERT_TRUE(GetClassInfo(nullptr, first.ClassName().c_str(), &registered));
    EXPECT_EQ(registered.hbrBackground, HBRUSH(GetStockObject(GRAY_BRUSH)));

    HWND hwnd = first.Handle();
    // The constant combines several style bits; comparing with the whole of it demands each one,
    // where a test for non-zero would accept a single bit.
    EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(GetParent(hwnd));
    char title[16];
    GetWindowText(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "First");
}

TEST_F(WindowObjectTest, PaintWindowRunsAfterTheEraseAndBeforeEndPaint) {
    TTestWindow window;
    ASSERT_TRUE(window.Create());
    window.Show(SW_SHOWNORMAL);
    // Gets the first paint of the whole window out of the way, so that the white laid down next is
    // disturbed only by the uncovering.
    Pump();
    HWND hwnd = window.Handle();
    HDC dc = GetDC(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(hwnd, dc);

    RECT uncovered{10, 20, 30, 40};
    // The part spans x 10 to 29 and y 20 to 39. The red square takes 10 to 13 by 20 to 23, so (11,
    // 21) is red, (20, 30) shows the grey erase, and (5, 5) lies outside and stays white.
    platform::headless::QueueUncover(hwnd, uncovered);
    Pump();
    EXPECT_TRUE(log.paintSawErased);
    EXPECT_EQ(log.painted.left, 10);
    EXPECT_EQ(log.painted.top, 20);
    const platform::Surface& pixels = *platform::user::WindowPixels(hwnd);
    EXPECT_EQ(pixels.At(11, 21), PixelFromColour(Red));
    EXPECT_EQ(pixels.At(20, 30), PixelFromColour(Grey));
    EXPECT_EQ(pixels.At(5, 5), PixelFromColour(White)) << "only the uncovered part is painted";
    MSG msg;
    // Looks without removing. A part still marked for painting would bring up another WM_PAINT
    // here.
    EXPECT_FALSE(PeekMessage(&msg, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "validated";
}

TEST_F(WindowObjectTest, MenuCommandsReachTheHandlersOfTheirNumbers) {
    TTestWindow window;
    ASSERT_TRUE(window.Create());
    HWND hwnd = window.Handle();
    // Nothing is bound to 8 and 0, and they must pass without effect or error: 7, 8, 0, 9, 7
    // leaves 7, 9, 7. Had the control's notification below been taken for a menu command, another
    // 9 would follow.
    for (UINT number : {7u, 8u, 0u, 9u, 7u})
        PostMessage(hwnd, WM_COMMAND, WPARAM(MAKELONG(WORD(number), 0)), 0);
    // A control's notification carries its handle and is no menu command.
    PostMessage(hwnd, WM_COMMAND, WPARAM(MAKELONG(9, 0)), LPARAM(hwnd.value));
    Pump();
    EXPECT_EQ(log.commands, (std::vector<UINT>{7, 9, 7}));
}

TEST_F(WindowObjectTest, DeletingTheObjectDestroysItsWindow) {
    auto window = std::make_unique<TTestWindow>();
    ASSERT_TRUE(window->Create());
    // Kept aside, because the object that knows the handle is deleted on the next line.
    HWND hwnd = window->Handle();
    window.reset();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowObjectTest, TheLoopRunsUntilTheMainWindowIsDestroyed) {
    using platform::headless::QueueClose;
    using platform::headless::QueueMenuCommand;
    TTestWindow closedFirst, bystander;
    ASSERT_TRUE(closedFirst.Create());
    ASSERT_TRUE(bystander.Create());
    // On the heap so that the test can destroy it while the two local windows are still alive;
    // their destructors run after the last check and do not disturb the count.
    auto application = std::make_unique<TTestApp>();
    ASSERT_TRUE(application->InitMainWindow(SW_SHOWNORMAL));
    HWND main = application->MainWindow()->Handle();
    // Another window closing does not end the loop; the main window's closing does, before the
    // bystander's command is taken.
    QueueClose(closedFirst.Handle());
    QueueMenuCommand(main, 7);
    // The order of the queue is the test: command 7 comes before this close and is logged, command
    // 9 comes after it and is never dispatched.
    QueueClose(main);
    QueueMenuCommand(bystander.Handle(), 9);
    EXPECT_EQ(application->MessageLoop(), 0);
    EXPECT_EQ(log.commands, std::vector<UINT>{7});
    EXPECT_EQ(log.destructions, 0) << "the main window object lives as long as the application";
    // The object outlives its window and gives an empty handle once the window is destroyed.
    EXPECT_EQ(application->MainWindow()->Handle(), HWND());
    application.reset();
    EXPECT_EQ(log.destructions, 1);
}

TEST_F(WindowObjectTest, TheMainWindowIsShownWithTheProgramsShowCommand) {
    // Must be set before InitMainWindow, which shows the window maximised and so takes its size
    // from here.
    platform::headless::SetMaximisedClientSize(500, 300);
    TTestApp application;
    ASSERT_TRUE(application.InitMainWindow(SW_SHOWMAXIMIZED));
    HWND hwnd = application.MainWindow()->Handle();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 300);
    EXPECT_EQ(application.Name(), "TestApp");
}

TEST_F(WindowObjectTest, NoMainWindowEndsTheRunAtOnce) {
    TTestApp application(false);
    // The result 1 tells this apart from a loop that ended normally, which gave 0 in the test of
    // the main window's closing.
    EXPECT_EQ(application.Run(SW_SHOWNORMAL), 1);
}

} // namespace
} // namespace classlib_test
