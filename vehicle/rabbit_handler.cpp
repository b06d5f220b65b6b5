#include "vehicle/rabbit_handler.h"

#include "platform/log/log.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void RabbitHandler::SetRabbitJump() {
    eng::log::info("SetRabbitJump");
    // Looking along world up leaves no up vector to roll by; a quarter turn back about x is the
    // rotation that takes forward to up without any roll.
    if (m_RabbitRigidbody)
        m_RabbitRigidbody->setRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
}

} // namespace game
