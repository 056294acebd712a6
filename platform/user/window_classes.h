// Inside USER: the registered window classes.
#pragma once

#include "platform/user/user.h"

#include <string>

namespace platform::user {

struct WindowClass {
    WNDCLASS record; // its string pointers point into the two strings below
    std::string name;
    std::string menuName; // empty: no menu
};

// Null when no class of that name (ignoring case) is registered.
const WindowClass* FindWindowClass(const char* name);

} // namespace platform::user
