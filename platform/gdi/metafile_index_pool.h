// The indices of a metafile's object table: a new object always takes the lowest free index, and
// a deleted one gives its index back. Recorder, player and dump all hand them out this way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

namespace platform::gdi {

class IndexPool {
  public:
    explicit IndexPool(std::uint32_t size) : taken_(size) {}

    // The lowest free index, now taken; empty when all are taken.
    std::optional<std::uint16_t> Take() {
        std::uint32_t index;
        if (!freed_.empty()) {
            index = freed_.top();
            freed_.pop();
        } else if (next_ < taken_.size()) {
            index = next_++; // every index from next_ on has never been taken
        } else {
            return std::nullopt;
        }
        taken_[index] = true;
        return std::uint16_t(index);
    }
    // Frees a taken index; false (and nothing changes) for one that is not taken.
    bool Give(std::uint16_t index) {
        if (!IsTaken(index)) return false;
        taken_[index] = false;
        freed_.push(index);
        return true;
    }
    bool IsTaken(std::uint16_t index) const { return index < taken_.size() && taken_[index]; }
    // The most indices taken at any one time.
    std::uint16_t HighWater() const { return std::uint16_t(next_); }

  private:
    std::vector<bool> taken_;
    std::uint32_t next_ = 0;
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> freed_;
};

} // namespace platform::gdi
