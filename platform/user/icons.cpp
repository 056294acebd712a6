// Icons: loaded from the resources by name, one handle per resource.
#include "platform/user/internals.h"

#include <string>
#include <vector>

using namespace platform::user;

namespace {

// The resource keys of the icons loaded so far; a handle is its key's place plus one.
std::vector<std::string>& loaded() {
    static std::vector<std::string> keys;
    return keys;
}

} // namespace

namespace platform::user {

const IconImage* FindIcon(HICON icon) {
    if (icon.value == 0 || icon.value > loaded().size()) return nullptr;
    return FindIconResource(loaded()[icon.value - 1].c_str());
}

} // namespace platform::user

HICON LoadIcon(HINSTANCE, const char* name) {
    if (!name || !FindIconResource(name)) return nullptr;
    std::string key = ResourceKey(name);
    std::vector<std::string>& keys = loaded();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return HICON(std::uint32_t(i + 1));
    keys.push_back(key);
    return HICON(std::uint32_t(keys.size()));
}
