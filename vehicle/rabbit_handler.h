// The object a launch stage carries: it can be turned to face straight up for a jump.
#pragma once

#include "platform/physics/constant_force.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

namespace game {

class RabbitHandler : public eng::Component {
public:
    eng::Rigidbody* m_RabbitRigidbody = nullptr;
    eng::ConstantForce* m_RabbitConstForce = nullptr; // kept for the scene; nothing here pushes with it
    glm::vec3 v_CerentVelosity{0.0f};

    // Turns the body so that its forward axis points to world up, its up axis then facing back (-z).
    void SetRabbitJump();
    void SetRabbitRocket() {}
};

} // namespace game
