#include "platform/core/ref.h"

namespace fb {
namespace detail {

uint32_t HandleTable::acquire() {
    ++made;
    if (!freeSlots.empty()) {
        uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    // Slot 0 is never handed out, so a zeroed handle can never match a live object.
    if (generations.empty()) generations.push_back(0);
    generations.push_back(1);
    return uint32_t(generations.size() - 1);
}

void HandleTable::release(uint32_t slot) {
    ++generations[slot];
    freeSlots.push_back(slot);
}

}  // namespace detail

Object::Object() {
    auto& table = detail::HandleTable::get();
    slot_ = table.acquire();
    generation_ = table.generations[slot_];
}

Object::~Object() {
    detail::HandleTable::get().release(slot_);
}

}  // namespace fb
