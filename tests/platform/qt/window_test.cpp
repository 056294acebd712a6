// Top-level windows on the desktop: what they show, their size, their menu and their closing.
#include "desktop_fixture.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace desktop_test {
namespace {

using DesktopWindows = DesktopTest;

QStringList TextsOf(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* action : actions)
        texts << action->text();
    return texts;
}

QAction* ActionNamed(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions)
        if (action->text() == text) return action;
    return nullptr;
}

void Paint(HWND window, const RECT& area, COLORREF colour) {
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

TEST_F(DesktopWindows, ShowTitleIconMenuAndPixelsOneToOne) {
    HWND window = MakeWindow(500, 400);
    QMainWindow* shown = ShowOnScreen(window);
    ASSERT_TRUE(shown);
    Pump(); // the first WM_PAINT erases with the class brush
    Paint(window, RECT{10, 20, 60, 50}, RGB(255, 0, 0));

    EXPECT_TRUE(shown->isVisible());
    QImage icon = shown->windowIcon().pixmap(platform::user::IconImage::Size).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(GrabbedPixel(icon, 5, 5), platform::PixelFromColour(IconColour));

    QList<QAction*> bar = shown->menuBar()->actions();
    // Texts as they are; an "&" shows as itself (doubled for Qt) and makes no mnemonic.
    EXPECT_EQ(TextsOf(bar), (QStringList{"Draw", "About...", "Fish && Chips", " "}));
    for (QAction* item : bar)
        EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty()) << item->text().toStdString();
    ASSERT_TRUE(bar[0]->menu());
    EXPECT_EQ(TextsOf(bar[0]->menu()->actions()), (QStringList{" DXF", "MetaFile"}));

    QWidget* client = ClientOf(shown);
    EXPECT_EQ(ClientRect(window), (RECT{0, 0, client->width(), client->height()}));
    const platform::Surface& pixels = *platform::user::WindowPixels(window);
    QImage picture = client->grab().toImage();
    EXPECT_TRUE(ShowsOneToOne(picture, pixels));
    EXPECT_EQ(GrabbedPixel(picture, 10, 20), 0xFF0000u);
    EXPECT_EQ(GrabbedPixel(picture, 9, 20), platform::PixelFromColour(ClassBrushColour));
}

TEST_F(DesktopWindows, MaximisingReportsTheClientSizeTheWindowSystemGave) {
    HWND window = MakeWindow(400, 300);
    QMainWindow* shown = ShowOnScreen(window);
    ASSERT_TRUE(shown);
    RECT normal = ClientRect(window);

    ShowWindow(window, SW_SHOWMAXIMIZED);
    QWidget* client = ClientOf(shown);
    // Known at once, before any message is processed, as a drawing run reads it straight away.
    EXPECT_EQ(ClientRect(window), (RECT{0, 0, client->width(), client->height()}));
    EXPECT_TRUE(shown->isMaximized());
    EXPECT_GT(client->width(), normal.right);
    EXPECT_GT(client->height(), normal.bottom);
    QRect work = shown->screen()->availableGeometry();
    EXPECT_LE(client->width(), work.width());
    EXPECT_LT(client->height(), work.height()); // the menu bar is not client area

    Pump(); // nothing stale may undo it
    EXPECT_EQ(ClientRect(window), (RECT{0, 0, client->width(), client->height()}));
}

TEST_F(DesktopWindows, ResizingByThePersonRepaintsThroughWmPaintWithoutScaling) {
    HWND window = MakeWindow(400, 300);
    QMainWindow* shown = ShowOnScreen(window);
    ASSERT_TRUE(shown);
    Pump();
    Paint(window, RECT{0, 0, 20, 20}, RGB(0, 255, 0));
    QWidget* client = ClientOf(shown);
    QSize before = client->size();
    received().clear();

    shown->resize(shown->width() + 60, shown->height() + 40);
    ASSERT_TRUE(WaitUntil([&] { return client->size() == before + QSize(60, 40); }));
    Pump();

    EXPECT_EQ(ClientRect(window), (RECT{0, 0, client->width(), client->height()}));
    std::vector<Received> sizes = MessagesOf(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().lParam, LPARAM(MAKELONG(WORD(client->width()), WORD(client->height()))));
    EXPECT_FALSE(MessagesOf(WM_PAINT).empty());
    // The class redraws on resize: the whole area was erased with the class brush, and what the
    // window shows is its pixels, at the same place, not stretched.
    QImage picture = client->grab().toImage();
    EXPECT_TRUE(ShowsOneToOne(picture, *platform::user::WindowPixels(window)));
    EXPECT_EQ(GrabbedPixel(picture, 5, 5), platform::PixelFromColour(ClassBrushColour));
    EXPECT_EQ(GrabbedPixel(picture, client->width() - 1, client->height() - 1),
              platform::PixelFromColour(ClassBrushColour));
}

TEST_F(DesktopWindows, MenuChoicesArriveAsWmCommandWhileTheLoopWaits) {
    HWND window = MakeWindow();
    QMainWindow* shown = ShowOnScreen(window);
    ASSERT_TRUE(shown);
    Pump();
    QList<QAction*> bar = shown->menuBar()->actions();
    struct Case {
        QAction* item;
        UINT command;
    };
    const Case cases[] = {
        {ActionNamed(bar[0]->menu()->actions(), " DXF"), 101},
        {ActionNamed(bar, "About..."), 104},
        {ActionNamed(bar, " "), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(c.item);
        // Chosen while GetMessage waits in the event loop.
        QTimer::singleShot(20, c.item, &QAction::trigger);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) && msg.message != WM_COMMAND)
            DispatchMessage(&msg); // repaints the window system asked for
        EXPECT_EQ(msg.message, WM_COMMAND);
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.wParam, WPARAM(c.command));
        EXPECT_EQ(msg.lParam, 0);
    }
}

// The mark is the program's: choosing a checked item leaves it checked until the program says
// otherwise, and an item it never marked shows no box.
TEST_F(DesktopWindows, CheckMarksShowAsTheProgramSetsThem) {
    HWND window = MakeWindow();
    QMainWindow* shown = ShowOnScreen(window);
    ASSERT_TRUE(shown);
    QList<QAction*> draw = shown->menuBar()->actions()[0]->menu()->actions();
    QAction* metafile = ActionNamed(draw, "MetaFile");
    QAction* dxf = ActionNamed(draw, " DXF");
    ASSERT_TRUE(metafile && dxf);
    EXPECT_FALSE(metafile->isCheckable());

    CheckMenuItem(GetMenu(window), 102, MF_CHECKED);
    EXPECT_TRUE(metafile->isCheckable());
    EXPECT_TRUE(metafile->isChecked());
    EXPECT_FALSE(dxf->isCheckable());

    metafile->trigger();
    EXPECT_TRUE(metafile->isChecked()) << "Qt did not take the mark off by itself";
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) && msg.message != WM_COMMAND)
        DispatchMessage(&msg);
    EXPECT_EQ(msg.wParam, WPARAM(102));

    CheckMenuItem(GetMenu(window), 102, MF_UNCHECKED);
    EXPECT_TRUE(metafile->isCheckable()) << "an empty box: it can be checked";
    EXPECT_FALSE(metafile->isChecked());
}

TEST_F(DesktopWindows, CloseAsksTheProgramWhichMayRefuse) {
    HWND window = MakeWindow();
    QMainWindow* shown = ShowOnScreen(window);
    ASSERT_TRUE(shown);
    handler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CLOSE) return 0; // refused
        return std::nullopt;
    };
    shown->close(); // as the frame's close button and Alt+F4 do
    Pump();
    EXPECT_EQ(MessagesOf(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(shown->isVisible());

    handler() = nullptr;
    shown->close();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) // ends with WM_QUIT, posted at WM_DESTROY
        DispatchMessage(&msg);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(QtWindow() && QtWindow()->isVisible());
}

// A drawing run processes no message, yet its picture must grow on screen, and the showing must
// stay cheap for a run that draws many thousands of lines.
TEST_F(DesktopWindows, ADrawingRunIsShownAsItGrowsAtMostEveryThirtyMilliseconds) {
    constexpr int RunMilliseconds = 300;
    constexpr int ShowInterval = 30;
    HWND window = MakeWindow();
    QMainWindow* shown = ShowOnScreen(window, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(shown);
    Pump();
    QWidget* client = ClientOf(shown);

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    client->installEventFilter(&counter);

    HDC dc = GetDC(window);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, red);
    MoveTo(dc, 0, 0);
    LineTo(dc, 100, 0);
    SelectObject(dc, old);
    QElapsedTimer run;
    run.start();
    QImage midRun;
    int lines = 0;
    while (run.elapsed() < RunMilliseconds) {
        int y = 1 + lines % 100;
        MoveTo(dc, 0, y);
        LineTo(dc, 50, y);
        ++lines;
        if (midRun.isNull() && run.elapsed() > RunMilliseconds / 3)
            midRun = client->grab().toImage();
    }
    qint64 elapsed = run.elapsed();
    int paintsDuringRun = counter.paints;
    ReleaseDC(window, dc);
    DeleteObject(red);

    ASSERT_FALSE(midRun.isNull());
    EXPECT_EQ(GrabbedPixel(midRun, 50, 0), 0xFF0000u); // on screen before the run ended
    EXPECT_GE(paintsDuringRun, 2);
    EXPECT_LE(paintsDuringRun, elapsed / ShowInterval + 2);
    EXPECT_GT(lines, 1000);
    client->removeEventFilter(&counter);
}

TEST_F(DesktopWindows, TheWaitCursorShowsUntilTheArrowIsBack) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetCursor(LoadCursor(nullptr, IDC_WAIT)); // again: still one to take away
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

} // namespace
} // namespace desktop_test
