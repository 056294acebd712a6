// wmfdump FILE: prints the metafile's header and records, one a line. Exits with 1 when the file
// is not a metafile or holds a record that does not fit, 2 on a wrong command line.
#include "platform/gdi/metafile_dump.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wmfdump FILE.wmf\n");
        return 2;
    }
    return platform::gdi::PrintMetafileDump(argv[1], stdout) ? 0 : 1;
}
