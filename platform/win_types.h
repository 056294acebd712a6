// Basic types, handles and constants of our stand-in for the 16-bit Windows services.
//
// The program's own code is written against the Windows names (HDC, SelectObject, WM_PAINT ...);
// this header declares them from scratch. Handles are typed and backed by one table inside the
// platform layer (platform/kernel/handle_table.h): a null, stale or wrong-kind handle makes a call
// fail quietly and return 0.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t; // 0x00BBGGRR, as GDI stores it

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return BYTE((c >> 16) & 0xFF);
}

constexpr WORD LOWORD(DWORD v) {
    return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD v) {
    return WORD(v >> 16);
}

// A typed handle. The value 0 is the null handle; every other value names a table entry together
// with a generation count, so that a handle used after its object was freed is recognised.
template <typename Tag>
struct Handle {
    std::uint32_t value = 0;

    constexpr Handle() = default;
    constexpr Handle(std::nullptr_t) {}
    constexpr explicit Handle(std::uint32_t v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(Handle a, Handle b) { return a.value == b.value; }
};

struct GdiObjectTag;
struct DcTag;
struct MetafileTag;
struct GlobalTag;
struct WindowTag;
struct MenuTag;
struct CursorTag;
struct IconTag;
struct InstanceTag;

// A pen, brush or bitmap handle converts to HGDIOBJ.
using HGDIOBJ = Handle<GdiObjectTag>;
struct HPEN : HGDIOBJ {
    using HGDIOBJ::HGDIOBJ;
    constexpr HPEN() = default;
    constexpr explicit HPEN(HGDIOBJ h) : HGDIOBJ(h) {}
};
struct HBRUSH : HGDIOBJ {
    using HGDIOBJ::HGDIOBJ;
    constexpr HBRUSH() = default;
    constexpr explicit HBRUSH(HGDIOBJ h) : HGDIOBJ(h) {}
};
struct HBITMAP : HGDIOBJ {
    using HGDIOBJ::HGDIOBJ;
    constexpr HBITMAP() = default;
    constexpr explicit HBITMAP(HGDIOBJ h) : HGDIOBJ(h) {}
};

using HDC = Handle<DcTag>;
using HMETAFILE = Handle<MetafileTag>;
using HGLOBAL = Handle<GlobalTag>;
using HWND = Handle<WindowTag>;
using HMENU = Handle<MenuTag>;
using HCURSOR = Handle<CursorTag>;
using HICON = Handle<IconTag>;
using HINSTANCE = Handle<InstanceTag>;

// Coordinates of the drawing calls are 16-bit, as on the original platform: the calls take int
// and use its low 16 bits, so the screen and a recorded metafile always see the same values.
struct POINT {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
