// The object table of a metafile being recorded: which pens and brushes the metafile holds, at
// which index. A new object takes the lowest free index; a deleted one frees its index.
#pragma once

#include "platform/gdi/metafile_index_pool.h"
#include "platform/win_types.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

namespace platform::gdi {

class MetafileObjectTable {
  public:
    struct Entry {
        std::uint16_t index;
        bool added; // the object was not in the table before
    };
    // The object's index, adding it when it is new; false when the table is full. (Not an
    // optional: one selection a line reads it back, and a small optional built in memory byte
    // by byte and read back whole waits for the bytes to reach the cache.)
    bool Find(HGDIOBJ object, Entry& entry) {
        const Recent& recent = recent_[object.value % RecentSlots];
        if (recent.object != object.value || object.value == 0) return FindInMap(object, entry);
        entry = {recent.index, false};
        return true;
    }
    // Takes the object out and returns the index it freed; empty when it was not in the table.
    std::optional<std::uint16_t> Remove(HGDIOBJ object);
    // The most indices in use at any one time, which a player must provide.
    std::uint16_t HighWater() const { return pool_.HighWater(); }

  private:
    bool FindInMap(HGDIOBJ object, Entry& entry);

    // The header counts objects in 16 bits.
    IndexPool pool_{std::numeric_limits<std::uint16_t>::max()};
    std::unordered_map<std::uint32_t, std::uint16_t> indices_; // by handle value
    // In front of the map: the objects seen last, by the low bits of their handles. A drawing
    // selects a few pens over and over, a pen a line.
    struct Recent {
        std::uint32_t object = 0;
        std::uint16_t index = 0;
    };
    static constexpr std::size_t RecentSlots = 64;
    Recent recent_[RecentSlots];
};

} // namespace platform::gdi
