// The enabled components of one kind in a scene, in the order a walk over the scene's objects would
// meet them (by object creation, then by place on the object), for a system that reads all of them
// every frame instead of searching every object. Whoever reads the list offers it in the scene's
// services; the components join it in onEnable and leave it in onDisable, which the scene also calls
// before destroying an enabled component.
// Tested through tests/platform/render/draw_registry_test.cpp (the renderer's lists hold what is switched on,
// in scene order, whatever order it comes back in).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

template <typename T> class ComponentList {
public:
    // For the component's own onEnable and onDisable; nothing happens while no list is offered.
    static void enter(T& component) {
        if (auto* list = component.scene().services().template find<ComponentList>())
            list->add(component);
    }
    static void leave(T& component) {
        if (auto* list = component.scene().services().template find<ComponentList>())
            list->remove(component);
    }

    void add(T& component) {
        const Key key = keyOf(component);
        if (m_entries.empty() || m_entries.back().key < key) {
            m_entries.push_back({key, &component}); // the usual case: a newly made component
            return;
        }
        const auto at = find(key);
        if (at != m_entries.end() && at->key == key) {
            if (!at->item)
                --m_holes;
            at->item = &component;
            return;
        }
        m_entries.insert(at, {key, &component}); // an older object switched on again
    }

    void remove(T& component) {
        const auto at = find(keyOf(component));
        if (at == m_entries.end() || at->item != &component)
            return;
        // Left as a hole: debris comes and goes every frame, and closing each gap would move the
        // rest of the list each time. Holes are swept out once they are half of it.
        at->item = nullptr;
        if (++m_holes * 2 > m_entries.size()) {
            std::erase_if(m_entries, [](const Entry& e) { return !e.item; });
            m_holes = 0;
        }
    }

    // `fn` must not switch components on or off.
    template <typename Fn> void forEach(Fn&& fn) const {
        for (const Entry& e : m_entries)
            if (e.item)
                fn(*e.item);
    }
    std::size_t size() const { return m_entries.size() - m_holes; }
    bool empty() const { return size() == 0; }

private:
    struct Key {
        std::uint64_t object;
        std::uint64_t component;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Entry {
        Key key;
        T* item;
    };

    static Key keyOf(const T& component) {
        return {component.gameObject().creationOrder(), component.creationOrder()};
    }
    typename std::vector<Entry>::iterator find(const Key& key) {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const Entry& e, const Key& k) { return e.key < k; });
    }

    std::vector<Entry> m_entries; // sorted by key
    std::size_t m_holes = 0;
};

} // namespace eng
