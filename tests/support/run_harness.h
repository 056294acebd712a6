// A drawing run under test: a headless main window of a known client size, a scratch folder that
// is the current directory, DXF text written there, the run, and what came of it: the window's
// pixels, the metafile's records, the message boxes and beeps.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/headless/headless.h"
#include "render/output_targets.h"
#include "tests/support/dxf_builder.h" // the text a run reads
#include "tests/support/scratch_folder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace run_test {

// The main window as the file dialog leaves it: handle, pens, FileName.
class TTestWindow : public TDrawingWindow {
  public:
    explicit TTestWindow(HWND hwnd) : Hwnd(hwnd) {}
    HWND WindowHandle() const override { return Hwnd; }
    HWND Hwnd;
};

// A font file: for each code, its strokes as (start, end) point codes.
using TGlyph = std::vector<std::pair<std::uint8_t, std::uint8_t>>;
std::string FontFile(const std::vector<std::pair<std::uint8_t, TGlyph>>& glyphs);

class TRunHarness {
  public:
    explicit TRunHarness(int clientWidth = 640, int clientHeight = 400);
    ~TRunHarness();
    TRunHarness(const TRunHarness&) = delete;
    TRunHarness& operator=(const TRunHarness&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    // Writes a file in the scratch folder and returns its full path.
    std::string Write(const std::string& name, std::string_view bytes);
    // Writes the DXF and puts its full path into the window's FileName.
    std::string UseDxf(std::string_view text, const std::string& name = "drawing.dxf");
    void UseFont(std::string_view bytes) { Write("police.dat", bytes); }

    // " DXF" (false) or "DXF ==> MetaFile" (true) on FileName.
    void Run(bool toMetafile);

    TTestWindow& Window() { return *window_; }
    const platform::Surface& Pixels() const;
    // The records of the metafile beside the DXF, without its header; empty when there is none.
    std::vector<std::string> Trace() const;
    std::string MetafilePath() const;
    // The metafile played on a black surface of the client size.
    platform::Surface PlayedMetafile() const;
    // Texts of the message boxes shown, in order.
    std::vector<std::string> Messages() const;
    const std::vector<UINT>& Beeps() const { return platform::headless::Beeps(); }

  private:
    std::unique_ptr<test_support::TScratchFolder> scratch_;
    std::filesystem::path folder_;
    std::filesystem::path previousDirectory_;
    TTestWindow* window_ = nullptr;
    int width_, height_;
};

// The trace lines from the first one that starts with prefix on (the rest when none does).
std::vector<std::string> From(const std::vector<std::string>& trace, std::string_view prefix);
// Only the lines that start with one of the prefixes (e.g. {"MOVETO", "LINETO"}).
std::vector<std::string> Only(const std::vector<std::string>& trace,
                              std::initializer_list<std::string_view> prefixes);
// The number of pixels that differ.
int DifferingPixels(const platform::Surface& a, const platform::Surface& b);

} // namespace run_test
