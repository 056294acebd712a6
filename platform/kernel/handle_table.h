// The one table behind every handle of the platform: global memory blocks, GDI's objects and
// DCs, USER's windows and menus. A handle value names a slot and a generation, and the slot knows
// the kind of what it holds, so that a null, stale or wrong-kind handle finds nothing: the call
// that was given it fails quietly and returns 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

enum class HandleKind : std::uint8_t {
    Free, // a slot that holds nothing
    GlobalBlock,
    Pen,
    Brush,
    Bitmap,
    Metafile,
    DC,
    Window,
    Menu,
};

// Everything the table holds.
struct HandleObject {
    virtual ~HandleObject() = default;
};

class HandleTable {
  public:
    struct Entry {
        std::uint32_t generation = 0;
        HandleKind kind = HandleKind::Free;
        bool stock = false; // GDI's stock objects, which are never freed
        std::unique_ptr<HandleObject> object;
    };

    // The new handle's value; 0 when the table is full.
    std::uint32_t Add(HandleKind kind, std::unique_ptr<HandleObject> object, bool stock = false);

    // Every drawing call looks its DC up: no hashing, one bounds check and two comparisons.
    Entry* Find(std::uint32_t value) {
        std::uint32_t slot = value & SlotMask;
        if (slot >= entries_.size()) return nullptr; // slot 0 is never used
        Entry& e = entries_[slot];
        if (e.kind == HandleKind::Free || e.generation != (value >> SlotBits)) return nullptr;
        return &e;
    }
    template <typename T>
    T* Get(std::uint32_t value, HandleKind kind) {
        Entry* e = Find(value);
        return e && e->kind == kind ? static_cast<T*>(e->object.get()) : nullptr;
    }

    // Frees the slot; its object is destroyed after the table no longer names it.
    void Remove(std::uint32_t value);

    // The live handles of a kind, in slot order.
    std::vector<std::uint32_t> HandlesOf(HandleKind kind) const;
    int Count(HandleKind kind, bool withStock) const;

  private:
    // Slot index in the low 20 bits, a generation count above, never 0.
    static constexpr std::uint32_t SlotBits = 20;
    static constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;
    static constexpr std::uint32_t GenerationMask = (1u << (32 - SlotBits)) - 1;

    std::vector<Entry> entries_ = std::vector<Entry>(1);
    std::vector<std::uint32_t> freeSlots_;
};

// Made on first use and never destroyed, so that objects freed while the program ends (a
// window's pens, say) still find it. A plain pointer, not a static inside a function: every
// drawing call looks objects up, and a guarded static costs a call each time.
extern HandleTable* theHandles;
HandleTable& MakeHandles();
inline HandleTable& Handles() {
    return theHandles ? *theHandles : MakeHandles();
}

// A table view of one kind behind a typed handle (HWND, HMENU ...).
template <typename H, typename T, HandleKind Kind>
struct HandlesOfKind {
    static H Add(std::unique_ptr<T> object) { return H(Handles().Add(Kind, std::move(object))); }
    static T* Find(H handle) { return Handles().Get<T>(handle.value, Kind); }
    static void Remove(H handle) {
        if (Find(handle)) Handles().Remove(handle.value);
    }
    static std::vector<H> All() {
        std::vector<H> handles;
        for (std::uint32_t value : Handles().HandlesOf(Kind))
            handles.push_back(H(value));
        return handles;
    }
};

} // namespace platform
