/*
 * Stores the latest value under each name, with lookups by string view that build no temporary
 * string.
 */
#include "platform/engine/debug_counters.h"

namespace eng {

void DebugCounters::set(std::string_view name, double value) {
    if (auto it = m_values.find(name); it != m_values.end())
        it->second = value;
    else
        m_values.emplace(std::string(name), value);
}

double DebugCounters::get(std::string_view name) const {
    const auto it = m_values.find(name);
    // An unknown counter reads as 0; has() tells it from one set to 0.
    return it == m_values.end() ? 0.0 : it->second;
}

void DebugCounters::erase(std::string_view name) {
    if (auto it = m_values.find(name); it != m_values.end())
        m_values.erase(it);
}

} // namespace eng
