// Inside USER: the controls of a dialog, made from its template. Each is a child window whose
// procedure answers the control messages (EM_*, LB_*).
#pragma once

#include "platform/user/resources.h"
#include "platform/user/user.h"

namespace platform::user {

constexpr int DefaultEditLimit = 30000; // what an edit field takes before EM_LIMITTEXT

HWND CreateControl(HWND dialog, const DialogControlTemplate& control);

// Dialog units to pixels, with the system font's base units (GetDialogBaseUnits).
RECT DialogUnitsToPixels(const RECT& units);

} // namespace platform::user
