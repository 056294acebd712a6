// The input as "police.dat", and a drawing of texts in every character, height, turn and
// justification drawn with it, in a block and out of one.
#include "dxf/draw_session.h"
#include "tests/fuzz/fuzz_window.h"
#include "tests/support/dxf_builder.h"

#include <string>

namespace {

using namespace run_test;

std::string TextDrawing() {
    // Every character once, and a sample of them (every 17th code) in each other height, turn
    // and justification: the glyphs are the input, the layouts need only a few of them.
    std::string all, some;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n' && c != 26) {
            all += char(c);
            if (c % 17 == 1) some += char(c);
        }
    auto text = [&](const std::string& chars, const char* x, const char* height,
                    const char* rotation, const char* justify) {
        return Text({{10, x},
                     {20, "50"},
                     {40, height},
                     {50, rotation},
                     {72, justify},
                     {11, "90"},
                     {21, "60"},
                     {1, chars}});
    };
    return Drawing(
        Section("BLOCKS", TPairs{{0, "BLOCK"}, {2, "LABEL"}} + text(some, "1", "2", "30", "1") +
                              TPairs{{0, "ENDBLK"}}) +
        Section("ENTITIES",
                text(all, "10", "5", "0", "0") + text(some, "20", "0", "90", "4") +
                    text(some, "30", "-3", "200", "1") +
                    TPairs{{0, "INSERT"}, {2, "LABEL"}, {10, "40"}, {20, "40"}, {41, "-2"}}));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::TFuzzWindow& window = fuzz::Window();
    std::string dxf = TextDrawing();
    fuzz::UseFile(window,
                  fuzz::WriteInput("texts.dxf", reinterpret_cast<const std::uint8_t*>(dxf.data()),
                                   dxf.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput("police.dat", data, size);
    DrawDxfFile(fuzz::Window(), false);
    fuzz::EndInput();
    return 0;
}
