#include "camera/set_to_point.h"

#include "platform/log/log.h"

namespace game {

void SetToPoint::onStart() {
    if (!m_Transform)
        eng::log::warn("SetToPoint on '{}': no point to follow set, the object stays put",
                       gameObject().name());
}

void SetToPoint::onUpdate() {
    // The point may have been destroyed with its object: then the follower keeps its last place.
    if (eng::GameObject* point = m_Transform.get())
        transform().setPosition(point->transform().position());
}

} // namespace game
