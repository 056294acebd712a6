// The recorder's object table.
#include "platform/gdi/metafile_object_table.h"

namespace platform::gdi {

bool MetafileObjectTable::FindInMap(HGDIOBJ object, Entry& entry) {
    entry.added = false;
    if (auto it = indices_.find(object.value); it != indices_.end()) {
        entry.index = it->second;
    } else {
        std::optional<std::uint16_t> index = pool_.Take();
        // A full table leaves the map, the recent slot and entry.index as they were.
        if (!index) return false;
        entry.index = *index;
        entry.added = true;
        indices_.emplace(object.value, entry.index);
    }
    recent_[object.value % RecentSlots] = {object.value, entry.index};
    return true;
}

std::optional<std::uint16_t> MetafileObjectTable::Remove(HGDIOBJ object) {
    auto it = indices_.find(object.value);
    if (it == indices_.end()) return std::nullopt;
    std::uint16_t index = it->second;
    indices_.erase(it);
    pool_.Give(index);
    // Handles 5 and 69 share slot 5, so it is cleared only if it still holds this object. Left
    // stale, it would let Find return the freed index, which the pool may since have given to
    // another object.
    if (Recent& recent = recent_[object.value % RecentSlots]; recent.object == object.value)
        recent = {};
    return index;
}

} // namespace platform::gdi
