/*
 * Moves due routines into a second list before calling them, so callbacks can add new ones without
 * disturbing the walk.
 */
#include "platform/time/timers.h"

#include <algorithm>

namespace eng {

void Timers::at(double deadline, OwnerKey owner, std::function<void()> fn) {
    m_entries.push_back(Entry{deadline, m_sequence++, owner, std::move(fn)});
}

void Timers::run(double now) {
    if (m_entries.empty())
        return;
    m_due.clear();
    // A stable partition by hand: std::stable_partition takes a scratch buffer from the heap.
    std::size_t kept = 0;
    // If only the first of three is due, the second moves to slot 0 and the third to slot 1.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].deadline <= now)
            m_due.push_back(std::move(m_entries[i]));
        else if (kept++ != i)
            m_entries[kept - 1] = std::move(m_entries[i]);
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(kept), m_entries.end());
    // std::sort is not stable, so the sequence number settles equal deadlines.
    std::sort(m_due.begin(), m_due.end(), [](const Entry& a, const Entry& b) {
        return a.deadline != b.deadline ? a.deadline < b.deadline : a.sequence < b.sequence;
    });
    for (std::size_t i = 0; i < m_due.size(); ++i) {
        // An earlier routine of this run may have cancelled this owner.
        if (m_due[i].fn)
            m_due[i].fn();
    }
    m_due.clear();
}

void Timers::cancelOwner(OwnerKey owner) {
    std::erase_if(m_entries, [owner](const Entry& e) { return e.owner == owner; });
    // Blanked rather than erased, because run() may be walking this list by index.
    for (auto& e : m_due)
        if (e.owner == owner)
            e.fn = nullptr;
}

void Timers::clear() {
    m_entries.clear();
    for (auto& e : m_due)
        e.fn = nullptr;
}

} // namespace eng
