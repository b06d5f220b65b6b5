// A source of input for the autoplay bot and tests: events queued now or for a given frame reach the
// engine's input in its input phase, through the same path as the desktop's events.
#pragma once

#include "platform/engine/engine.h"
#include "platform/input/input_event.h"

#include <cstdint>
#include <vector>

namespace eng {

class ScriptedInput : public EngineSystem {
public:
    // Applied at the next input phase, in the order pushed.
    void push(const InputEvent& event) { atFrame(0, event); }
    // Applied at the input phase of frame `frame` (Time::frameCount() during that frame), or at the
    // next one if that frame has passed.
    void atFrame(std::uint64_t frame, const InputEvent& event);

    // Shorthands for the script's own presses.
    void press(Button button) { push(InputEvent::buttonDown(button, InputSource::Script)); }
    void release(Button button) { push(InputEvent::buttonUp(button, InputSource::Script)); }
    void pointerDown(glm::vec2 at, PointerId id = kMousePointer) {
        push(InputEvent::pointerAt(InputEvent::Type::PointerDown, id, at));
    }
    void pointerUp(glm::vec2 at, PointerId id = kMousePointer) {
        push(InputEvent::pointerAt(InputEvent::Type::PointerUp, id, at));
    }

    std::size_t pending() const { return m_queue.size(); }
    void onInput(Engine& engine) override;

private:
    struct Entry {
        std::uint64_t frame;
        std::uint64_t order;
        InputEvent event;
    };
    std::vector<Entry> m_queue; // sorted by frame, then order
    std::uint64_t m_order = 0;
};

} // namespace eng
