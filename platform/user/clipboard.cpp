// The clipboard: it owns the bitmap it was given until it is emptied or given another.
#include "platform/gdi/gdi_objects.h"
#include "platform/user/internals.h"
#include "platform/user/window_table.h"

#include <string>

using namespace platform::user;

namespace {

struct Clipboard {
    bool open = false;
    bool changed = false; // since it was opened: the backend is told at CloseClipboard
    HBITMAP bitmap;
    std::string svg; // empty: none
};

Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

// The handle is cleared after the delete, so a second call does nothing.
void FreeBitmap() {
    if (clipboard().bitmap) DeleteObject(clipboard().bitmap);
    clipboard().bitmap = nullptr;
}

} // namespace

namespace platform::user {

HBITMAP ClipboardBitmap() {
    // The handle is looked up on each call, so a bitmap deleted elsewhere gives null.
    return platform::gdi::FindBitmap(clipboard().bitmap) ? clipboard().bitmap : nullptr;
}

void ResetClipboard() {
    // The bitmap goes first: assigning a fresh Clipboard overwrites the handle without deleting
    // what it names.
    FreeBitmap();
    clipboard() = Clipboard{};
}

} // namespace platform::user

BOOL OpenClipboard(HWND owner) {
    // A second open fails until CloseClipboard, whoever asks; a null owner is accepted.
    if (clipboard().open || (owner && !IsWindow(owner))) return FALSE;
    clipboard().open = true;
    clipboard().changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!clipboard().open) return FALSE;
    FreeBitmap();
    std::string().swap(clipboard().svg);
    clipboard().changed = true;
    return TRUE;
}

HBITMAP SetClipboardData(UINT format, HBITMAP bitmap) {
    // Stock objects are refused because the clipboard later deletes what it holds. On null the
    // caller still owns the bitmap.
    if (!clipboard().open || format != CF_BITMAP || !platform::gdi::FindBitmap(bitmap) ||
        platform::gdi::IsStockObject(bitmap))
        return nullptr;
    // Setting the bitmap already held must not free it, or the handle stored next would name a
    // deleted object.
    if (clipboard().bitmap != bitmap) FreeBitmap();
    clipboard().bitmap = bitmap;
    clipboard().changed = true;
    return bitmap;
}

BOOL SetClipboardSvg(const char* text, std::size_t size) {
    if (!clipboard().open) return FALSE;
    clipboard().svg.assign(text, size);
    clipboard().changed = true;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!clipboard().open) return FALSE;
    clipboard().open = false;
    // The backend hears once per open and close, however many changes came between, and nothing
    // when the clipboard was only opened and read.
    if (clipboard().changed) {
        platform::gdi::BitmapData* held = platform::gdi::FindBitmap(clipboard().bitmap);
        const std::string& svg = clipboard().svg;
        if (held) held->surface.Settle();
        CurrentBackend().SetClipboardContents(held ? &held->surface : nullptr,
                                              svg.empty() ? nullptr : &svg);
    }
    return TRUE;
}
