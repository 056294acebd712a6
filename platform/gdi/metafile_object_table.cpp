// The recorder's object table.
#include "platform/gdi/metafile_object_table.h"

namespace platform::gdi {

std::optional<MetafileObjectTable::Entry> MetafileObjectTable::Find(HGDIOBJ object) {
    Recent& recent = recent_[object.value % RecentSlots];
    if (recent.object == object.value && object.value != 0) return Entry{recent.index, false};
    Entry entry{0, false};
    if (auto it = indices_.find(object.value); it != indices_.end()) {
        entry.index = it->second;
    } else {
        std::optional<std::uint16_t> index = pool_.Take();
        if (!index) return std::nullopt;
        entry.index = *index;
        entry.added = true;
        indices_.emplace(object.value, entry.index);
    }
    recent = {object.value, entry.index};
    return entry;
}

std::optional<std::uint16_t> MetafileObjectTable::Remove(HGDIOBJ object) {
    auto it = indices_.find(object.value);
    if (it == indices_.end()) return std::nullopt;
    std::uint16_t index = it->second;
    indices_.erase(it);
    pool_.Give(index);
    if (Recent& recent = recent_[object.value % RecentSlots]; recent.object == object.value)
        recent = {};
    return index;
}

} // namespace platform::gdi
