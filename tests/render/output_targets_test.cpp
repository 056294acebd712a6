// Pens and the two output targets: the slot of a colour number, the palette of the pens, and
// every call made on the window first and then, unchanged, on the metafile.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile_dump.h"
#include "render/output_targets.h"
#include "tests/support/drawn_calls.h"
#include "tests/support/run_events.h"
#include "tests/support/run_harness.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace run_test;

TEST(PenSlot, RoundsHalvesAwayFromZeroThenTakesTheLowFourBits) {
    struct Case {
        double colour;
        int slot;
    };
    const Case cases[] = {
        {7.5, 8},   {7.4, 7},   {-0.5, 15},        {0, 0},
        {16, 0},    {17, 1},    {256, 0},          {-1, 15},
        {-7, 9},    {2.5, 3},   {-2.5, 13},        {65535, 15},
        {1e30, 15}, {-1e30, 0}, {4294967297.0, 1}, {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PenSlot(c.colour), c.slot) << c.colour;
}

// The window's 16 pens, made with it and deleted with it.
TEST(Pens, OneSolidPenOfWidthOneForEachPaletteColour) {
    const COLORREF palette[PenCount] = {
        RGB(64, 64, 64),    RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0),
        RGB(0, 255, 255),   RGB(0, 0, 255), RGB(255, 0, 255), RGB(255, 255, 255),
        RGB(128, 128, 128), RGB(191, 0, 0), RGB(191, 191, 0), RGB(0, 191, 0),
        RGB(0, 191, 191),   RGB(0, 0, 191), RGB(191, 0, 191), RGB(191, 191, 191)};
    const int pensBefore = platform::gdi::LiveObjectCount(platform::gdi::ObjectKind::Pen);
    {
        TTestWindow window(nullptr);
        for (int slot = 0; slot < PenCount; ++slot) {
            const platform::gdi::PenData* pen = platform::gdi::FindPen(window.Pens[slot]);
            ASSERT_NE(pen, nullptr) << slot;
            EXPECT_EQ(pen->style, PS_SOLID) << slot;
            EXPECT_EQ(pen->width, 1) << slot;
            EXPECT_EQ(pen->colour, palette[slot]) << slot;
        }
        EXPECT_EQ(platform::gdi::LiveObjectCount(platform::gdi::ObjectKind::Pen),
                  pensBefore + PenCount);
    }
    EXPECT_EQ(platform::gdi::LiveObjectCount(platform::gdi::ObjectKind::Pen), pensBefore);
}

// The second target here is a memory DC: at the moment the window's pixels change, its own
// pixels show whether the same line has been drawn there yet.
TEST(OutputTargets, EachCallGoesToTheWindowFirstThenToTheMetafile) {
    TRunHarness run;
    TTestWindow& w = run.Window();
    w.WindowDC = GetDC(w.Hwnd);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 64, 64);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    w.MetafileDC = memory;
    std::vector<COLORREF> secondTargetWhenWindowDrew;
    TRunEvents events;
    events.OnDrawn = [&] { secondTargetWhenWindowDrew.push_back(GetPixel(memory, 20, 10)); };

    SelectColourPen(w, true, 3);
    OutMoveTo(w, true, 10, 10);
    OutLineTo(w, true, 30, 10);
    ASSERT_EQ(secondTargetWhenWindowDrew.size(), 1u);
    EXPECT_EQ(secondTargetWhenWindowDrew[0], RGB(0, 0, 0)) << "the window drew first";
    EXPECT_EQ(GetPixel(memory, 20, 10), RGB(0, 255, 0));
    EXPECT_EQ(run.Pixels().At(20, 10), platform::PixelFromColour(RGB(0, 255, 0)));

    // Without the flag the second target is left alone, whatever its handle.
    secondTargetWhenWindowDrew.clear();
    SelectColourPen(w, false, 1);
    OutMoveTo(w, false, 10, 20);
    OutLineTo(w, false, 30, 20);
    EXPECT_EQ(GetPixel(memory, 20, 20), RGB(0, 0, 0));
    EXPECT_EQ(run.Pixels().At(20, 20), platform::PixelFromColour(RGB(255, 0, 0)));
    w.MetafileDC = HDC(0xDEADu);
    OutLineTo(w, false, 30, 30);

    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(w.Hwnd, w.WindowDC);
}

// On the metafile: one pen selection, one move, one line, as on the window.
TEST(OutputTargets, TheMetafileRecordsTheSameCalls) {
    TRunHarness run;
    TTestWindow& w = run.Window();
    w.WindowDC = GetDC(w.Hwnd);
    const std::string path = (run.Folder() / "calls.wmf").string();
    w.MetafileDC = CreateMetaFile(path.c_str());
    SelectColourPen(w, true, 3);
    OutMoveTo(w, true, -5, 7);
    OutLineTo(w, true, 30, 400);
    DeleteMetaFile(CloseMetaFile(w.MetafileDC));
    ReleaseDC(w.Hwnd, w.WindowDC);
    EXPECT_EQ(platform::gdi::MetafileTrace(path.c_str()),
              (std::vector<std::string>{"CREATEPENINDIRECT 0 style=0 width=1 colour=0,255,0",
                                        "SELECTOBJECT 0", "MOVETO -5 7", "LINETO 30 400", "EOF"}));
}

} // namespace
