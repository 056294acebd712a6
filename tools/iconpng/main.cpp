// iconpng NAME OUT.png: writes the program's icon NAME, as the compiled resources hold it, as a
// 32 x 32 PNG. Exits with 1 when there is no such icon or the PNG cannot be written, 2 on a
// wrong command line.
#include "platform/user/resources.h"
#include "resources/program_resources.h"
#include "tools/lumivex-convert/png_file.h"

#include <cstdio>

namespace {

constexpr int Failed = 1;
constexpr int BadCommandLine = 2;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: iconpng NAME OUT.png\n");
        return BadCommandLine;
    }
    RegisterProgramResources();
    const platform::user::IconImage* icon = platform::user::FindIconResource(argv[1]);
    if (!icon) {
        std::fprintf(stderr, "iconpng: the program has no icon %s\n", argv[1]);
        return Failed;
    }
    if (!WritePngAtomically(platform::user::IconSurface(*icon), argv[2])) {
        std::fprintf(stderr, "iconpng: cannot write %s\n", argv[2]);
        return Failed;
    }
    return 0;
}
