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
    auto notDue = std::stable_partition(m_entries.begin(), m_entries.end(),
                                        [now](const Entry& e) { return e.deadline > now; });
    std::move(notDue, m_entries.end(), std::back_inserter(m_due));
    m_entries.erase(notDue, m_entries.end());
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
