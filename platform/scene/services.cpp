/*
 * Stores one untyped pointer per type in a short list. Setting a known type overwrites its entry,
 * and a withdrawn service stays as a null entry, which reads the same as a type never offered.
 */
#include "platform/scene/services.h"

namespace eng {

void Services::set(std::type_index type, void* service) {
    for (auto& [t, s] : m_entries) {
        if (t == type) {
            s = service;
            return;
        }
    }
    m_entries.emplace_back(type, service);
}

void* Services::get(std::type_index type) const {
    for (const auto& [t, s] : m_entries)
        if (t == type)
            return s;
    return nullptr;
}

} // namespace eng
