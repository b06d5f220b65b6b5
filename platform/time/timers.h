// Timed routines: callbacks due at a game-clock deadline, owned by an object and cancelled with it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Timers {
public:
    using OwnerKey = std::uint64_t;

    // Runs `fn` at the first run() whose game clock has reached `deadline`.
    void at(double deadline, OwnerKey owner, std::function<void()> fn);
    // Fires every due routine, earliest deadline first (ties in the order they were set). Routines set
    // while running wait for the next run, so a routine that re-arms itself cannot spin.
    void run(double now);
    void cancelOwner(OwnerKey owner);
    void clear();
    std::size_t pending() const { return m_entries.size(); }

private:
    struct Entry {
        double deadline;
        std::uint64_t sequence;
        OwnerKey owner;
        std::function<void()> fn;
    };
    std::vector<Entry> m_entries;
    std::vector<Entry> m_due;
    std::uint64_t m_sequence = 0;
};

} // namespace eng
