/*
 * Pushes the stage with a constant force and hands its velocity to the carried object on release,
 * with b_RabbitRelease making further releases do nothing.
 */
#include "vehicle/first_rabbit_stage.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace game {

void FirstRabbitStage::onStart() {
    if (m_ConstForce)
        m_ConstForce->setRelativeForce(v_RelativeForce);
}

void FirstRabbitStage::RabbitRelease(bool b_Jump, const glm::vec3& v_JumpForce) {
    if (!m_RabbitHandler || b_RabbitRelease)
        return;
    b_RabbitRelease = true;
    eng::Rigidbody* rabbit = m_RabbitHandler->getComponent<eng::Rigidbody>();
    if (rabbit)
        rabbit->setKinematic(false);
    m_RabbitHandler->transform().setParent(nullptr, true);
    const glm::vec3 v = m_Rigidbody ? m_Rigidbody->velocity() : glm::vec3(0.0f);
    // The product is per axis, so v_JumpForce acts as a factor: (1, 2, 1) on a velocity of (0, 3,
    // 10) gives (0, 6, 10).
    if (rabbit)
        rabbit->setVelocity(b_Jump ? v_JumpForce * v : v);
    if (m_ConstForce)
        m_ConstForce->setRelativeForce(glm::vec3(0.0f));
}

void FirstRabbitStage::SetAcceleration(float f_ForceZ) {
    if (!m_RabbitHandler)
        return;
    v_RelativeForce.z = f_ForceZ;
    if (m_ConstForce)
        m_ConstForce->setRelativeForce(v_RelativeForce);
}

} // namespace game
