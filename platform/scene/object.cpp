/*
 * Hands out ids from a slot table and resolves them back to pointers. Slots are reused, and the
 * generation stored in an id tells an old occupant from the present one.
 */
#include "platform/scene/object.h"

namespace eng {

ObjectId Registry::add(Object* object) {
    std::uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[index].object = object;
    return ObjectId{index, m_slots[index].generation};
}

void Registry::remove(ObjectId id) {
    // A stale or repeated id stops here, so a slot cannot enter the free list twice.
    if (get(id) == nullptr)
        return;
    Slot& slot = m_slots[id.index];
    slot.object = nullptr;
    // Slot 3 freed at generation 1 moves to 2, so the old id {3, 1} no longer matches. Wrapping
    // skips 0, which is kept for ids that name nothing.
    if (++slot.generation == 0)
        slot.generation = 1;
    m_free.push_back(id.index);
}

Object* Registry::get(ObjectId id) const {
    if (id.index >= m_slots.size())
        return nullptr;
    const Slot& slot = m_slots[id.index];
    // A free slot holds null, so a match on its generation still yields null.
    return slot.generation == id.generation ? slot.object : nullptr;
}

} // namespace eng
