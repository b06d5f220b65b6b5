// The services a scene's components can reach (the UI toolkit, the audio device, the physics world),
// found by type. Whoever owns a service offers it here and withdraws it before it goes; the registry
// owns none of them. A scene nobody offered anything to finds nothing, so components skip what
// needs a missing service.
#pragma once

#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace eng {

class Services {
public:
    // A later offer of the same type replaces the earlier one.
    template <typename T> void provide(T* service) { set(typeid(T), service); }
    // Only if `service` is still the one offered: a replacement stays when its predecessor leaves.
    template <typename T> void withdraw(T* service) {
        if (get(typeid(T)) == service)
            set(typeid(T), nullptr);
    }
    template <typename T> T* find() const { return static_cast<T*>(get(typeid(T))); }

private:
    void set(std::type_index type, void* service);
    void* get(std::type_index type) const;

    // A handful of entries: a linear walk beats hashing here.
    std::vector<std::pair<std::type_index, void*>> m_entries;
};

} // namespace eng
