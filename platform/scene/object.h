// Identity of scene objects and components, and checked handles that go stale when the target is
// destroyed instead of dangling.
// Tested by tests/platform/scene/handle_test.cpp (a handle goes stale once the destruction is carried out).
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

class Scene;

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 never names a live object

    bool valid() const { return generation != 0; }
    std::uint64_t key() const { return (static_cast<std::uint64_t>(generation) << 32) | index; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object;

// Slot table of live objects; a slot's generation grows each time it is freed.
class Registry {
public:
    ObjectId add(Object* object);
    void remove(ObjectId id);
    Object* get(ObjectId id) const;
    std::size_t liveCount() const { return m_slots.size() - m_free.size(); }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
};

// Base of everything the scene owns and hands out handles to.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    ObjectId id() const { return m_id; }
    const Registry* registry() const { return m_registry; }
    // When its scene made it: objects and components count on one counter, so this never repeats
    // in a scene and orders its objects as the scene keeps them.
    std::uint64_t creationOrder() const { return m_creationOrder; }

private:
    friend class Scene;
    friend class GameObject;
    ObjectId m_id;
    Registry* m_registry = nullptr;
    std::uint64_t m_creationOrder = 0;
};

template <typename T> class Handle {
public:
    Handle() = default;
    Handle(T* target) { // NOLINT(google-explicit-constructor): handles stand in for pointers
        if (target && target->registry()) {
            m_registry = target->registry();
            m_id = target->id();
        }
    }

    T* get() const {
        if (!m_registry)
            return nullptr;
        return static_cast<T*>(m_registry->get(m_id));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Handle(); }

private:
    const Registry* m_registry = nullptr;
    ObjectId m_id;
};

} // namespace eng
