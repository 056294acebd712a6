// What a program sets up at its start, before it creates a window: the backend USER runs on, and
// the filter through which its ends become exit statuses. The application includes this; what
// only backends and tests may reach is in internals.h.
#pragma once

#include "platform/win_types.h"

namespace platform::user {

struct Backend;

// Makes backend the one USER runs on and returns the one it replaces (null when there was none).
// Every program installs one at its start: USER has none by itself, and needing one then (to
// create a window, say) ends the process with a message on standard error. Null uninstalls. The
// table must outlive its use.
const Backend* InstallBackend(const Backend* backend);

// ExitProcess calls the filter, when one is set, after abandoning open recordings and before the
// process ends, and ends with the code it returns. The batch converter turns the program's own
// ends into its exit statuses this way. Null removes it.
using ExitFilter = UINT (*)(UINT exitCode);
void SetExitFilter(ExitFilter filter);

} // namespace platform::user
