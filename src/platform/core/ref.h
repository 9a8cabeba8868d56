#pragma once
// Generation-checked handles.
//
// Every scene object and component derives from `Object`, which takes a slot in one process-wide
// table of generations when it is constructed and bumps that slot's generation when it is
// destroyed. A `Ref<T>` remembers the slot and the generation it saw; it reads as null as soon as
// the two differ, so a reference kept across a destroy or a scene reload can never dangle.
//
// The table is only touched on the main thread (objects are created and destroyed there), so it
// has no locks.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace fb {

class Object;

namespace detail {
struct HandleTable {
    std::vector<uint32_t> generations;  // generation per slot; a slot's generation only grows
    std::vector<uint32_t> freeSlots;
    uint64_t made = 0;  // objects ever constructed
    uint32_t acquire();
    void release(uint32_t slot);
    static HandleTable& get();
};
// The one table. A plain global, so that the check inside every handle read is one load; no
// object is made before main() runs, so there is no order-of-initialisation question.
inline HandleTable gHandles;
inline HandleTable& HandleTable::get() {
    return gHandles;
}
}  // namespace detail

// How many scene objects and components were ever made. It changes whenever a scene or a level
// gains something: a backend compares it with the figure it last prepared for (the renderer
// uploads and lays out what the scenes hold) instead of being told of every load and build.
inline uint64_t objectsMade() {
    return detail::gHandles.made;
}

// Base of everything a handle can point to. Not copyable: identity is the slot.
class Object {
  public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // A number unique to this object for the run of the process (slot and generation).
    uint64_t instanceId() const { return (uint64_t(slot_) << 32) | generation_; }
    uint32_t handleSlot() const { return slot_; }
    uint32_t handleGeneration() const { return generation_; }

  private:
    uint32_t slot_;
    uint32_t generation_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, a handle is made wherever a pointer is stored
        if (target) {
            ptr_ = target;
            slot_ = static_cast<const Object*>(target)->handleSlot();
            gen_ = static_cast<const Object*>(target)->handleGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!ptr_) return nullptr;
        return detail::HandleTable::get().generations[slot_] == gen_ ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Two handles are equal when they name the same live target, or are both null.
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    void reset() { *this = Ref(); }

    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

  private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace fb
