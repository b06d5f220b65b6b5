// Named per-frame numbers that systems publish for the debug inspector (draw calls, bodies, ...).
// Tested by tests/platform/engine/frame_allocations_test.cpp (the engine's allocation counters) and
// tests/run/land_scape_handler_test.cpp (lines set at each scan and erased with their level).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace eng {

class DebugCounters {
public:
    // Creates the counter on first use; later sets of a known name do not allocate.
    void set(std::string_view name, double value);
    double get(std::string_view name) const;
    // For a system that goes away with its scene, so the inspector does not show its last numbers.
    void erase(std::string_view name);
    bool has(std::string_view name) const { return m_values.find(name) != m_values.end(); }
    const std::map<std::string, double, std::less<>>& all() const { return m_values; }

private:
    std::map<std::string, double, std::less<>> m_values;
};

} // namespace eng
