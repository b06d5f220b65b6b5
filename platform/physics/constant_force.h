// Pushes the Rigidbody on its own object with the same force and torque at every physics step.
// Tested by tests/platform/physics/physics_world_test.cpp (the push in the body's own axes at every step, a
// sleeping body woken, a non-finite value refused) and tests/platform/physics/ragdoll_test.cpp.
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>

namespace eng {

class ConstantForce final : public Component {
public:
    // World axes, newtons and newton-metres.
    const glm::vec3& force() const { return m_force; }
    const glm::vec3& torque() const { return m_torque; }
    // The body's own axes (z forward), taken at each step.
    const glm::vec3& relativeForce() const { return m_relativeForce; }
    const glm::vec3& relativeTorque() const { return m_relativeTorque; }
    // Each wakes the body; a non-finite value is refused with a log line and the old one kept.
    void setForce(const glm::vec3& force);
    void setTorque(const glm::vec3& torque);
    void setRelativeForce(const glm::vec3& force);
    void setRelativeTorque(const glm::vec3& torque);

    void onFixedUpdate() override;

private:
    bool accept(const glm::vec3& v, const char* what) const;
    void wake() const;

    glm::vec3 m_force{0.0f};
    glm::vec3 m_torque{0.0f};
    glm::vec3 m_relativeForce{0.0f};
    glm::vec3 m_relativeTorque{0.0f};
};

} // namespace eng
