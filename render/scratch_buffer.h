// How a drawing session gets its big scratch buffers (vertices, spline data, text, arc points):
// each is taken on its first use, from the one that the last session of the thread gave back, or
// made once; and given back when its session ends. A drawing that has no spline never makes the
// spline's; a run makes two sessions (measuring, then drawing) and a batch many, and they share
// one of each kind rather than allocate and clear a megabyte per session. A new kind's buffer is
// a TScratch or TScratchArray member, with how it comes back (TScratchReuse).
#pragma once

#include <array>
#include <cstddef>
#include <memory>

// What a buffer holds when it is taken again.
enum class TScratchReuse {
    // As a new one (value-initialised): for users that may read an element they never wrote.
    AsNew,
    // As the last session left it: for users that write each element before they read it and
    // reset their own counts, so that what is left there is never seen.
    AsLeft,
};

template <class T, TScratchReuse Reuse>
class TScratch {
  public:
    TScratch() = default;
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    ~TScratch() {
        if (Buffer && !Spare()) Spare() = std::move(Buffer);
    }

    T& operator*() const { return Get(); }
    T* operator->() const { return &Get(); }
    T& Get() const {
        if (!Buffer) Buffer = Take();
        return *Buffer;
    }

  private:
    static std::unique_ptr<T>& Spare() {
        thread_local std::unique_ptr<T> spare;
        return spare;
    }
    static std::unique_ptr<T> Take() {
        if (!Spare()) return std::make_unique<T>();
        std::unique_ptr<T> taken = std::move(Spare());
        if constexpr (Reuse == TScratchReuse::AsNew) {
            std::destroy_at(taken.get());
            std::construct_at(taken.get());
        }
        return taken;
    }

    // Taken by the first use, which may come through a const path (a view of the text).
    mutable std::unique_ptr<T> Buffer;
};

// A fixed array of N elements as a scratch buffer, used where an array member was: it converts to
// a pointer to its first element.
template <class E, std::size_t N, TScratchReuse Reuse>
class TScratchArray {
  public:
    operator E*() const { return Items->data(); }

  private:
    TScratch<std::array<E, N>, Reuse> Items;
};
