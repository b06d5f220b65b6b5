/*
 * Forwards a component's lookups, enable changes and timers to its object and scene, so these
 * calls need the component to be attached already.
 */
#include "platform/scene/component.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace eng {

Transform& Component::transform() const {
    return m_object->transform();
}

Scene& Component::scene() const {
    return m_object->scene();
}

Engine* Component::engine() const {
    return scene().engine();
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Before creation only the flag is stored.
    if (m_created)
        scene().refreshEnabled(*this);
}

void Component::after(double seconds, std::function<void()> fn) {
    if (m_destroying || !fn)
        return;
    Scene& s = scene();
    // The id key marks the timer's owner, which lets cancelRoutines() find it.
    s.timers().at(s.time().time() + seconds, id().key(), std::move(fn));
}

void Component::cancelRoutines() {
    scene().timers().cancelOwner(id().key());
}

} // namespace eng
