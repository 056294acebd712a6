// The input as "police.dat", and a drawing of texts in every character, height, turn and
// justification drawn with it, in a block and out of one.
#include "dxf/draw_session.h"
#include "tests/fuzz/fuzz_window.h"

#include <string>

namespace {

std::string TextDrawing() {
    std::string dxf;
    auto pair = [&](int code, const std::string& value) {
        dxf += std::to_string(code) + "\r\n" + value + "\r\n";
    };
    std::string all;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n' && c != 26) all += char(c);
    auto text = [&](const char* x, const char* height, const char* rotation, const char* justify,
                    const std::string& string) {
        pair(0, "TEXT");
        pair(10, x);
        pair(20, "50");
        pair(40, height);
        pair(50, rotation);
        pair(72, justify);
        pair(11, "90");
        pair(21, "60");
        pair(1, string);
    };
    pair(0, "SECTION");
    pair(2, "BLOCKS");
    pair(0, "BLOCK");
    pair(2, "LABEL");
    text("1", "2", "30", "1", all);
    pair(0, "ENDBLK");
    pair(0, "ENDSEC");
    pair(0, "SECTION");
    pair(2, "ENTITIES");
    text("10", "5", "0", "0", all);
    text("20", "0", "90", "4", all);
    text("30", "-3", "200", "1", all);
    pair(0, "INSERT");
    pair(2, "LABEL");
    pair(10, "40");
    pair(20, "40");
    pair(41, "-2");
    pair(0, "ENDSEC");
    pair(0, "EOF");
    return dxf;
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
    return 0;
}
