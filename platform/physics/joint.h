// A ball-and-socket joint with a swing cone and a twist limit, as between the limbs of a rag-doll.
// It sits on the object of one Rigidbody and ties it to another (or, without one, to the world).
// Tested by tests/platform/physics/physics_world_test.cpp (a limb kept on its pivot and inside its cone, a
// joint gone inert when one of its bodies goes) and tests/platform/physics/ragdoll_test.cpp.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <glm/glm.hpp>

namespace eng {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct JointSlot;
class WorldImpl;
} // namespace physics_detail

class ConeTwistJoint final : public Component {
public:
    ~ConeTwistJoint() override;

    // Null ties the body to the world. A connected body that is destroyed leaves the joint inert.
    Rigidbody* connectedBody() const;
    void setConnectedBody(Rigidbody* body);

    // In the own object's local space: the pivot, the twist axis and the axis of the first swing.
    // The pose of both bodies when the joint is made is its rest pose.
    const glm::vec3& anchor() const { return m_anchor; }
    const glm::vec3& axis() const { return m_axis; }
    const glm::vec3& swingAxis() const { return m_swingAxis; }
    void setAnchor(const glm::vec3& anchor);
    void setAxes(const glm::vec3& twistAxis, const glm::vec3& swingAxis);

    // Half-angles in degrees, each in [0, 180]: swing about the swing axis, swing about the third
    // axis, and twist about the twist axis.
    float swingLimit1() const { return m_swing1; }
    float swingLimit2() const { return m_swing2; }
    float twistLimit() const { return m_twist; }
    void setLimits(float swing1, float swing2, float twist);

    // Whether the two bodies still collide with each other.
    bool enableCollision() const { return m_enableCollision; }
    void setEnableCollision(bool enable);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class physics_detail::WorldImpl;
    PhysicsWorld* world() const;
    void changed();

    Handle<Rigidbody> m_connected;
    bool m_hasConnected = false;
    glm::vec3 m_anchor{0.0f};
    glm::vec3 m_axis{1.0f, 0.0f, 0.0f};
    glm::vec3 m_swingAxis{0.0f, 1.0f, 0.0f};
    float m_swing1 = 30.0f;
    float m_swing2 = 30.0f;
    float m_twist = 20.0f;
    bool m_enableCollision = false;

    physics_detail::JointSlot* m_slot = nullptr;
};

} // namespace eng
