// A launch stage: a body pushed by a constant force that carries an object (the "rabbit") and can
// let go of it with the stage's own velocity, optionally scaled per axis.
#pragma once

#include "platform/physics/constant_force.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

namespace eng {
class GameObject;
}

namespace game {

class FirstRabbitStage : public eng::Component {
public:
    eng::GameObject* m_RabbitHandler = nullptr; // carried, with a body kept kinematic while carried
    eng::Rigidbody* m_Rigidbody = nullptr;      // the stage's own body
    eng::ConstantForce* m_ConstForce = nullptr;
    glm::vec3 v_RelativeForce{0.0f}; // in the stage's own axes
    bool b_RabbitRelease = false;

    void onStart() override;

    // Once only: the carried object flies on with the stage's velocity, scaled by v_JumpForce per
    // axis when b_Jump holds, and the push stops.
    void RabbitRelease(bool b_Jump, const glm::vec3& v_JumpForce);
    void SetAcceleration(float f_ForceZ);
};

} // namespace game
