// A simulated body. Dynamic bodies are moved by the world and write their pose to the transform after
// each step; kinematic ones follow their transform (set it, or parent the object to something that
// moves) and push dynamic bodies out of the way.
// Tested by tests/platform/physics/physics_world_test.cpp (force modes, freezes, drag, kinematic bodies
// following their transforms), tests/platform/physics/sleep_test.cpp and
// tests/platform/physics/moved_test.cpp.
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace eng {

class PhysicsWorld;

namespace physics_detail {
struct Actor;
class WorldImpl;
} // namespace physics_detail

// How addForce and its relatives treat their argument.
enum class ForceMode {
    Force,          // newtons, integrated over the next step (changes velocity by F/m * dt)
    Impulse,        // newton-seconds, applied at the next step (changes velocity by J/m)
    VelocityChange, // a change of velocity at the next step, whatever the mass
    Acceleration,   // metres per second squared over the next step, whatever the mass
};

// Axis freezes, in world axes.
enum RigidbodyConstraints : std::uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    // Must be positive and finite; anything else is refused with a log line.
    void setMass(float mass);
    bool isKinematic() const { return m_kinematic; }
    // A kinematic body let go of keeps the velocity it was moved with (a booster dropped from a
    // speeding car flies on and falls). One that detects no collisions is not simulated at all while
    // it stays kinematic (it only follows its transform), and starts from rest when let go.
    void setKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool useGravity);
    // A body that detects no collisions still moves, but passes through everything, triggers included.
    bool detectCollisions() const { return m_detectCollisions; }
    void setDetectCollisions(bool detect);

    // Linear drag: the speed falls by the factor 1 / (1 + drag * dt) each step. Not negative.
    float drag() const { return m_drag; }
    void setDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void setAngularDrag(float drag);

    std::uint32_t constraints() const { return m_constraints; }
    // Frozen axes keep their position or rotation; their velocity components are dropped.
    void setConstraints(std::uint32_t constraints);

    // World velocity in metres per second; angular velocity in radians per second. Setting either
    // wakes the body. A non-finite value is refused with a log line.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);

    // World pose of the body (its object's origin). Setting it teleports the body and its object
    // (moving the transform does the same, seen at the next step).
    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(const glm::vec3& position);
    void setRotation(const glm::quat& rotation);

    // Forces act at the next step and wake the body; a non-finite value is refused with a log line.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force); // local axes
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // A body whose speed stays below the threshold (m/s, and rad/s for turning) for two seconds falls
    // asleep and costs nothing until something wakes it. 0 keeps it awake. A kinematic body sleeps
    // the same way while its transform stays put, and wakes when it is moved; one that detects no
    // collisions (a piece held in an intact obstacle) counts as asleep throughout.
    float sleepThreshold() const { return m_sleepThreshold; }
    void setSleepThreshold(float threshold);
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class physics_detail::WorldImpl;
    PhysicsWorld* world() const;
    bool refuseNonFinite(const glm::vec3& v, const char* what) const;
    void markChanged();
    void teleported();

    float m_mass = 1.0f;
    bool m_kinematic = false;
    bool m_useGravity = true;
    bool m_detectCollisions = true;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    float m_sleepThreshold = 0.8f;
    std::uint32_t m_constraints = FreezeNone;

    // Until the world takes the body in, the values wait here.
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};
    // Pending for the next step: forces in newtons (world) and velocity changes.
    glm::vec3 m_force{0.0f};
    glm::vec3 m_torque{0.0f};
    glm::vec3 m_deltaVelocity{0.0f};
    glm::vec3 m_angularImpulse{0.0f}; // divided by the inertia when it is applied
    glm::vec3 m_deltaAngularVelocity{0.0f};
    bool m_forceQueued = false;

    physics_detail::Actor* m_actor = nullptr;
    physics_detail::Actor* m_riders = nullptr; // the trigger colliders that move with this body
    bool m_pending = false;
    std::size_t m_pendingAt = 0; // its place in the world's pending list, to leave it in one step
};

} // namespace eng
