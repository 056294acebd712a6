/*
 * Runs the DXF drawing code in a headless window and hands back what it left: window pixels,
 * metafile and message boxes. The constructor sets up the backend, a scratch folder as current
 * directory and the window; a test then calls UseDxf, Run and the readers, in that order, because
 * both the drawing and the metafile's name depend on the window's FileName. The free functions at
 * the end cut traces down and compare pictures.
 */
#include "tests/support/run_harness.h"

#include "dxf/draw_session.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile_dump.h"
#include "platform/user/internals.h"
#include "platform/win16.h"
#include "render/stroke_font.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace run_test {
namespace {

constexpr const char* WindowClass = "LumivexRunTest";

void RegisterWindowClass() {
    WNDCLASS c;
    c.lpfnWndProc = DefWindowProc;
    c.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.lpszClassName = WindowClass;
    RegisterClass(&c); // an earlier test may have registered it already
}

} // namespace

std::string FontFile(const std::vector<std::pair<std::uint8_t, TGlyph>>& glyphs) {
    std::string bytes(FontFileSize, '\0');
    // Each code has a record of GlyphRecordSize bytes, and each stroke takes two bytes in it:
    // stroke 2 of code 65 lands at 65 * GlyphRecordSize + 4 and + 5. Strokes past GlyphStrokeLimit
    // are dropped, and unused bytes stay zero.
    for (const auto& [code, strokes] : glyphs)
        for (std::size_t j = 0; j < strokes.size() && j < std::size_t(GlyphStrokeLimit); ++j) {
            bytes[code * GlyphRecordSize + 2 * j] = char(strokes[j].first);
            bytes[code * GlyphRecordSize + 2 * j + 1] = char(strokes[j].second);
        }
    return bytes;
}

TRunHarness::TRunHarness(int clientWidth, int clientHeight)
    : width_(clientWidth), height_(clientHeight) {
    platform::headless::Install();
    // The backend outlives a harness, so logs such as the message boxes of an earlier test have to
    // be cleared here.
    platform::headless::Reset();
    platform::headless::SetMaximisedClientSize(clientWidth, clientHeight);
    SetFontFallbackDirectories({});
    scratch_ = std::make_unique<test_support::TScratchFolder>("lumivex-run-test");
    folder_ = scratch_->Path();
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    RegisterWindowClass();
    HWND hwnd =
        CreateWindow(WindowClass, "Lumivex", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    window_ = new TTestWindow(hwnd);
}

TRunHarness::~TRunHarness() {
    delete window_;
    DestroyWindow(platform::user::MainWindow());
    // Members are destroyed after this body, so the process has left the scratch folder by the
    // time scratch_ goes.
    std::filesystem::current_path(previousDirectory_);
}

std::string TRunHarness::Write(const std::string& name, std::string_view bytes) {
    auto path = folder_ / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

std::string TRunHarness::UseDxf(std::string_view text, const std::string& name) {
    std::string path = Write(name, text);
    // A path as long as the buffer is refused too, since one of the zeros set below must remain as
    // its end.
    if (path.size() >= sizeof window_->FileName) throw std::length_error("scratch path too long");
    std::memset(window_->FileName, 0, sizeof window_->FileName);
    std::memcpy(window_->FileName, path.data(), path.size());
    return path;
}

void TRunHarness::Run(bool toMetafile) {
    DrawDxfFile(*window_, toMetafile);
}

const platform::Surface& TRunHarness::Pixels() const {
    return *platform::user::WindowPixels(window_->Hwnd);
}

std::string TRunHarness::MetafilePath() const {
    std::string name;
    MetafileName(window_->FileName, name);
    return name;
}

std::vector<std::string> TRunHarness::Trace() const {
    std::string path = MetafilePath();
    // A run that wrote no metafile gives an empty trace, so a test can check for that directly.
    if (!std::filesystem::exists(path)) return {};
    return platform::gdi::MetafileTrace(path.c_str());
}

platform::Surface TRunHarness::PlayedMetafile() const {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, width_, height_);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HMETAFILE metafile = GetMetaFile(MetafilePath().c_str());
    PlayMetaFile(memory, metafile);
    DeleteMetaFile(metafile);
    // The bitmap has to be out of the DC before it can be deleted, and its surface is copied out
    // before DeleteObject, while the handle can still be looked up.
    SelectObject(memory, old);
    DeleteDC(memory);
    platform::Surface played = platform::gdi::FindBitmap(bitmap)->surface;
    DeleteObject(bitmap);
    return played;
}

std::vector<std::string> TRunHarness::Messages() const {
    std::vector<std::string> texts;
    for (const auto& box : platform::headless::MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

std::vector<std::string> From(const std::vector<std::string>& trace, std::string_view prefix) {
    // Returns the trace from the first matching line to its end, or the whole trace when no line
    // matches.
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i].starts_with(prefix)) return {trace.begin() + std::ptrdiff_t(i), trace.end()};
    return trace;
}

std::vector<std::string> Only(const std::vector<std::string>& trace,
                              std::initializer_list<std::string_view> prefixes) {
    std::vector<std::string> kept;
    for (const std::string& line : trace)
        for (std::string_view p : prefixes)
            if (line.starts_with(p)) {
                kept.push_back(line);
                // A line that fits two prefixes, such as LINE and LINETO, is kept once.
                break;
            }
    return kept;
}

int DifferingPixels(const platform::Surface& a, const platform::Surface& b) {
    // -1 marks different sizes, so 0 means that both size and pixels agree.
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

} // namespace run_test
