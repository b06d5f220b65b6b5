/*
 * Applies up to four stored vectors, two forces and two torques, to the Rigidbody on the same
 * object at every fixed step. The setters only store a vector and wake the body; the push itself
 * comes from onFixedUpdate.
 */
#include "platform/physics/constant_force.h"

#include "platform/log/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"

namespace eng {

// One bad component refuses the whole vector, and the setter then returns with the previous value
// still in force.
bool ConstantForce::accept(const glm::vec3& v, const char* what) const {
    if (physics_detail::finite(v))
        return true;
    log::warn("physics: '{}' ignored a non-finite constant {} ({}, {}, {})", gameObject().name(), what, v.x,
              v.y, v.z);
    return false;
}

void ConstantForce::wake() const {
    if (Rigidbody* rb = gameObject().getComponent<Rigidbody>())
        rb->wakeUp();
}

void ConstantForce::setForce(const glm::vec3& force) {
    if (!accept(force, "force"))
        return;
    m_force = force;
    wake();
}

void ConstantForce::setTorque(const glm::vec3& torque) {
    if (!accept(torque, "torque"))
        return;
    m_torque = torque;
    wake();
}

void ConstantForce::setRelativeForce(const glm::vec3& force) {
    if (!accept(force, "relative force"))
        return;
    m_relativeForce = force;
    wake();
}

void ConstantForce::setRelativeTorque(const glm::vec3& torque) {
    if (!accept(torque, "relative torque"))
        return;
    m_relativeTorque = torque;
    wake();
}

void ConstantForce::onFixedUpdate() {
    // Looked up anew each step, so no pointer to the body is kept between steps; without a body
    // the step does nothing.
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    if (!rb)
        return;
    const glm::vec3 zero(0.0f);
    // The comparison is exact: only a vector of zeros is skipped, and a tiny one is still applied.
    if (m_force != zero)
        rb->addForce(m_force);
    if (m_relativeForce != zero)
        rb->addRelativeForce(m_relativeForce);
    if (m_torque != zero)
        rb->addTorque(m_torque);
    if (m_relativeTorque != zero)
        rb->addRelativeTorque(m_relativeTorque);
}

} // namespace eng
