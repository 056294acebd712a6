/*
 * Answers from a build switch, or else from an environment variable for which unset, empty and "0"
 * all allow helper threads.
 */
#include "platform/kernel/handoff_queue.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool HelperThreadsAllowed() {
#if defined(LUMIVEX_ONE_THREAD)
    return false;
#else
    static const bool allowed = [] {
        const char* value = std::getenv("LUMIVEX_ONE_THREAD");
        return value == nullptr || *value == '\0' || std::strcmp(value, "0") == 0;
    }();
    return allowed;
#endif
}

} // namespace platform
