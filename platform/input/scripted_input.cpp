/*
 * Keeps a queue sorted by frame, then by order of queuing, and hands its due front to Input::apply
 * at the input phase.
 */
#include "platform/input/scripted_input.h"

#include "platform/input/input.h"

#include <algorithm>

namespace eng {

void ScriptedInput::atFrame(std::uint64_t frame, const InputEvent& event) {
    const Entry entry{frame, m_order++, event};
    // push() queues for frame 0, so its events go in ahead of those still waiting for a later
    // frame.
    const auto at =
        std::upper_bound(m_queue.begin(), m_queue.end(), entry, [](const Entry& a, const Entry& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
        });
    m_queue.insert(at, entry);
}

void ScriptedInput::onInput(Engine& engine) {
    const std::uint64_t now = engine.time().frameCount();
    std::size_t due = 0;
    while (due < m_queue.size() && m_queue[due].frame <= now)
        ++due;
    for (std::size_t i = 0; i < due; ++i)
        engine.input().apply(m_queue[i].event);
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(due));
}

} // namespace eng
