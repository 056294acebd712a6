// The Windows services that the program is written against: KERNEL memory, GDI and USER.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/user.h"
#include "platform/win_types.h"
