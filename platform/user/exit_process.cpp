#include "platform/gdi/gdi_objects.h"
#include "platform/user/program.h"

#include <cstdio>
#include <unistd.h>

namespace {

platform::user::ExitFilter exitFilter = nullptr;

} // namespace

namespace platform::user {

void SetExitFilter(ExitFilter filter) {
    exitFilter = filter;
}

} // namespace platform::user

void ExitProcess(UINT exitCode) {
    platform::gdi::AbandonRecordings();
    if (exitFilter) exitCode = exitFilter(exitCode);
    std::fflush(nullptr); // what was written must not be lost; destructors must not run
    _exit(int(exitCode));
}
