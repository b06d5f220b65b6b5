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
        if (fn)
            m_callbacks.push_back(std::move(fn));
    }
    void clear() { m_callbacks.clear(); }
    bool empty() const { return m_callbacks.empty(); }
    std::size_t size() const { return m_callbacks.size(); }

    // A callback that binds another one while it runs adds it for the next call, not this one.
    void operator()(Args... args) const {
        const std::size_t n = m_callbacks.size();
        for (std::size_t i = 0; i < n && i < m_callbacks.size(); ++i) {
            Callback fn = m_callbacks[i]; // a copy: the callback may clear the list it lives in
            fn(args...);
        }
    }

private:
    std::vector<Callback> m_callbacks;
};

} // namespace eng::ui
