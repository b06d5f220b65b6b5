/*
 * Keeps the settings of a cone-twist joint and reports every change of them to the physics world.
 * The setters that take numbers check them first, then store them and go through changed(), while
 * enabling, disabling and destroying notify the world directly. The world is looked up among the
 * scene's services at each use, and when there is none the settings are simply kept.
 */
#include "platform/physics/joint.h"

#include "platform/log/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace eng {

ConeTwistJoint::~ConeTwistJoint() = default;

PhysicsWorld* ConeTwistJoint::world() const {
    return scene().services().find<PhysicsWorld>();
}

Rigidbody* ConeTwistJoint::connectedBody() const {
    return m_connected.get();
}

void ConeTwistJoint::changed() {
    // Done before the active check, so a setting changed while the joint is disabled still marks
    // its frames as stale.
    if (m_slot)
        m_slot->framesValid = false;
    if (!isActiveAndEnabled())
        return;
    if (PhysicsWorld* w = world())
        w->impl().jointChanged(*this);
}

void ConeTwistJoint::setConnectedBody(Rigidbody* body) {
    m_connected = Handle<Rigidbody>(body);
    // Kept apart from the handle: when the handle gives null, this tells a joint tied to the world
    // from one whose body is gone.
    m_hasConnected = body != nullptr;
    changed();
}

void ConeTwistJoint::setAnchor(const glm::vec3& anchor) {
    if (!physics_detail::finite(anchor)) {
        log::warn("physics: '{}' refused a non-finite joint anchor", gameObject().name());
        return;
    }
    m_anchor = anchor;
    changed();
}

void ConeTwistJoint::setAxes(const glm::vec3& twistAxis, const glm::vec3& swingAxis) {
    if (!physics_detail::finite(twistAxis) || !physics_detail::finite(swingAxis) ||
        glm::length(twistAxis) < 1e-6f) {
        log::warn("physics: '{}' refused joint axes that are zero or not finite", gameObject().name());
        return;
    }
    m_axis = twistAxis;
    m_swingAxis = swingAxis;
    changed();
}

void ConeTwistJoint::setLimits(float swing1, float swing2, float twist) {
    // Both ends are allowed, so 0 and 180 pass. One bad value, say 180.5 or NaN, refuses all three
    // and the old limits stay together.
    auto ok = [](float a) { return std::isfinite(a) && a >= 0.0f && a <= 180.0f; };
    if (!ok(swing1) || !ok(swing2) || !ok(twist)) {
        log::warn("physics: '{}' refused joint limits ({}, {}, {})", gameObject().name(), swing1, swing2,
                  twist);
        return;
    }
    m_swing1 = swing1;
    m_swing2 = swing2;
    m_twist = twist;
    changed();
}

void ConeTwistJoint::setEnableCollision(bool enable) {
    m_enableCollision = enable;
    changed();
}

void ConeTwistJoint::onEnable() {
    if (PhysicsWorld* w = world())
        w->impl().jointChanged(*this);
}

void ConeTwistJoint::onDisable() {
    if (PhysicsWorld* w = world())
        w->impl().jointChanged(*this);
}

void ConeTwistJoint::onDestroy() {
    if (PhysicsWorld* w = world())
        w->impl().jointDestroyed(*this);
}

} // namespace eng
