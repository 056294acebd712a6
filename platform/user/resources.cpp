/*
 * Keeps each kind of resource in a map of its own, picked by the resource's type, with the typed
 * register and find functions as thin fronts over two templates. Both sides turn a name into its
 * key through ResourceKey, so they agree on which names are the same. No entry is ever erased, and
 * a lookup hands out a pointer into the map.
 */
#include "platform/user/resources.h"

#include "platform/user/user.h"

#include <cctype>
#include <charconv>
#include <map>

namespace platform::user {
namespace {

template <typename T>
std::map<std::string, T>& Registry() {
    static std::map<std::string, T> registry; // made on first use: safe from static initialisers
    return registry;
}

template <typename T>
void Register(const char* name, T resource) {
    if (!name) return;
    // Map nodes do not move, so a pointer from an earlier Find stays valid after a replacement and
    // shows the new contents.
    Registry<T>()[ResourceKey(name)] = std::move(resource);
}

template <typename T>
const T* Find(const char* name) {
    if (!name) return nullptr;
    auto& registry = Registry<T>();
    auto it = registry.find(ResourceKey(name));
    return it == registry.end() ? nullptr : &it->second;
}

std::string NumberKey(unsigned long number) {
    return "#" + std::to_string(number);
}

} // namespace

std::string ResourceKey(const char* name) {
    // A number must be caught before the string is built, since it is not an address that can be
    // read.
    if (IS_INTRESOURCE(name)) return NumberKey(reinterpret_cast<std::uintptr_t>(name));
    std::string text(name);
    if (text.size() > 1 && text[0] == '#') {
        unsigned long number = 0;
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data() + 1, end, number);
        // Digits must fill the rest of the name: "#007" becomes "#7", but "#12ab" is treated as
        // text and becomes "#12AB". A number too large for unsigned long also stays text.
        if (error == std::errc() && stop == end) return NumberKey(number);
    }
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Surface IconSurface(const IconImage& icon) {
    Surface surface(IconImage::Size, IconImage::Size);
    for (std::size_t i = 0; i < icon.indices.size(); ++i) {
        std::uint8_t index = icon.indices[i];
        surface.pixels[i] = index < IconImage::Colours ? PixelFromColour(icon.palette[index]) : 0;
    }
    return surface;
}

void RegisterMenuResource(const char* name, MenuTemplate menu) {
    Register(name, std::move(menu));
}
void RegisterDialogResource(const char* name, DialogTemplate dialog) {
    Register(name, std::move(dialog));
}
void RegisterIconResource(const char* name, IconImage icon) {
    Register(name, std::move(icon));
}

const MenuTemplate* FindMenuResource(const char* name) {
    return Find<MenuTemplate>(name);
}
const DialogTemplate* FindDialogResource(const char* name) {
    return Find<DialogTemplate>(name);
}
const IconImage* FindIconResource(const char* name) {
    return Find<IconImage>(name);
}

} // namespace platform::user
