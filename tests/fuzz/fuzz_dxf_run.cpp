// A whole "DXF ==> MetaFile" run on the input as a DXF file, with the real font loaded.
#include "dxf/draw_session.h"
#include "tests/fuzz/fuzz_window.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// With LUMIVEX_WMF_SEEDS set, every metafile recorded is kept there: seeds for the player.
void KeepMetafile() {
    static const char* folder = std::getenv("LUMIVEX_WMF_SEEDS");
    static int kept = 0;
    if (!folder) return;
    std::error_code ignored;
    std::filesystem::copy_file(fuzz::ScratchFolder() / "drawing.WMF",
                               std::filesystem::path(folder) / (std::to_string(kept++) + ".wmf"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Window();
    std::filesystem::copy_file(LUMIVEX_FONT_FILE, fuzz::ScratchFolder() / "police.dat",
                               std::filesystem::copy_options::overwrite_existing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TFuzzWindow& window = fuzz::Window();
    fuzz::UseFile(window, fuzz::WriteInput("drawing.dxf", data, size));
    DrawDxfFile(window, true);
    KeepMetafile();
    fuzz::CheckScratchFolder({"drawing.dxf", "drawing.WMF", "police.dat"});
    // The next run makes its metafile anew, as a first conversion does: replacing it would ask
    // to overwrite and move a second name over it, the same for every input.
    static const std::string metafile = (fuzz::ScratchFolder() / "drawing.WMF").string();
    ::unlink(metafile.c_str());
    fuzz::EndInput();
    return 0;
}
