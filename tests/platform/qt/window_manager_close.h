// What a window manager sends when the person clicks a window's close button or presses Alt+F4:
// WM_DELETE_WINDOW in a WM_PROTOCOLS client message. Sent over the test's own X connection, to
// one of its windows or another program's.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QGuiApplication>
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

// False without an X server.
inline bool SendWindowManagerClose(std::uint32_t window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t* connection = x11->connection();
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
