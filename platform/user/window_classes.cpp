/*
 * Holds the registered window classes in a map keyed by upper-case name; RegisterClass fills it,
 * and FindWindowClass serves both GetClassInfo and window creation. Entries are neither replaced
 * nor removed, so a pointer to a class can be kept.
 */
#include "platform/user/window_classes.h"

#include "platform/user/resources.h"

#include <cctype>
#include <map>
#include <memory>

namespace platform::user {
namespace {

std::string ClassKey(const char* name) {
    std::string key(name);
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

std::map<std::string, std::unique_ptr<WindowClass>>& classes() {
    static std::map<std::string, std::unique_ptr<WindowClass>> c;
    return c;
}

} // namespace

const WindowClass* FindWindowClass(const char* name) {
    // Small numbers are refused here because ClassKey would read them as an address.
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    auto it = classes().find(ClassKey(name));
    return it == classes().end() ? nullptr : it->second.get();
}

} // namespace platform::user

using namespace platform::user;

BOOL RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName))
        return FALSE;
    if (FindWindowClass(windowClass->lpszClassName)) return FALSE;
    auto record = std::make_unique<WindowClass>();
    record->record = *windowClass;
    record->name = windowClass->lpszClassName;
    // The key form turns a numbered menu into a real string, so MAKEINTRESOURCE(5) is kept as "#5"
    // and can be looked up later.
    if (windowClass->lpszMenuName) record->menuName = ResourceKey(windowClass->lpszMenuName);
    // The caller's strings may be gone after this call, so the pointers are turned to the record's
    // own copies. Moving the unique_ptr below leaves the record where it is, which keeps them
    // valid.
    record->record.lpszClassName = record->name.c_str();
    record->record.lpszMenuName = record->menuName.empty() ? nullptr : record->menuName.c_str();
    classes()[ClassKey(windowClass->lpszClassName)] = std::move(record);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* windowClass) {
    const WindowClass* found = FindWindowClass(className);
    if (!found || !windowClass) return FALSE;
    *windowClass = found->record;
    return TRUE;
}
