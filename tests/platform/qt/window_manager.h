// The X server as a window manager sees it, over the test's own X connection: the title it
// shows for a window, and the close request it sends when the person clicks the window's close
// button or presses Alt+F4 (WM_DELETE_WINDOW in a WM_PROTOCOLS client message), to one of the
// test's windows or another program's.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <QGuiApplication>
#include <string>
#include <xcb/xcb.h>

namespace desktop_test {

inline xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

inline xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window's _NET_WM_NAME; nothing without an X server or the property.
inline std::optional<std::string> WindowManagerTitle(std::uint32_t window) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return std::nullopt;
    xcb_atom_t name = AtomNamed(connection, "_NET_WM_NAME");
    xcb_atom_t utf8 = AtomNamed(connection, "UTF8_STRING");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, utf8, 0, 1024), nullptr);
    std::optional<std::string> title;
    if (reply && reply->type == utf8)
        title.emplace(static_cast<const char*>(xcb_get_property_value(reply)),
                      std::size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return title;
}

// False without an X server.
inline bool SendWindowManagerClose(std::uint32_t window) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = AtomNamed(connection, "WM_PROTOCOLS");
    message.data.data32[0] = AtomNamed(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

} // namespace desktop_test
