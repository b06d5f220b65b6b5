// A list of callbacks bound by scene builders and called in the order they were added.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace eng::ui {

template <typename... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    void add(Callback fn) {
        if (!fn)
            return;
        if (m_calling > 0)
            m_added.push_back(std::move(fn)); // the list must not move under the running callback
        else
            m_callbacks.push_back(std::move(fn));
    }
    void clear() {
        if (m_calling > 0) {
            m_clearing = true; // the running callback may be one of them: they go once it returns
            m_added.clear();
        } else {
            m_callbacks.clear();
        }
    }
    bool empty() const { return m_callbacks.empty(); }
    std::size_t size() const { return m_callbacks.size(); }

    // A callback that binds another one while it runs adds it for the next call, not this one; one
    // that clears the list ends this call. The callbacks are called in place, never copied: a copy
    // of a callback with a large capture would allocate at every call.
    void operator()(Args... args) const {
        const std::size_t n = m_callbacks.size();
        ++m_calling;
        for (std::size_t i = 0; i < n && !m_clearing; ++i)
            m_callbacks[i](args...);
        if (--m_calling > 0)
            return;
        if (m_clearing) {
            m_callbacks.clear();
            m_clearing = false;
        }
        for (Callback& fn : m_added)
            m_callbacks.push_back(std::move(fn));
        m_added.clear();
    }

private:
    // Mutable: a call may change the list through the callbacks it runs.
    mutable std::vector<Callback> m_callbacks;
    mutable std::vector<Callback> m_added; // bound during a call, joining after it
    mutable int m_calling = 0;
    mutable bool m_clearing = false;
};

} // namespace eng::ui
