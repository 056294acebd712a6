/*
 * Holds the one backend pointer that USER calls through. InstallBackend must set it before
 * CurrentBackend first runs, because a null pointer there ends the program.
 */
#include "platform/user/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform::user {
namespace {

const Backend* installed = nullptr;

[[noreturn, gnu::cold, gnu::noinline]] void NoBackend() {
    std::fputs("lumivex: no platform backend is installed; a program installs one "
               "(platform::user::InstallBackend) before it creates a window\n",
               stderr);
    std::abort();
}

} // namespace

const Backend& CurrentBackend() {
    if (!installed) [[unlikely]]
        NoBackend();
    return *installed;
}

const Backend* InstalledBackend() {
    return installed;
}

// Returns the backend it replaces, so a caller can put it back; null uninstalls.
const Backend* InstallBackend(const Backend* backend) {
    const Backend* previous = installed;
    installed = backend;
    return previous;
}

} // namespace platform::user
