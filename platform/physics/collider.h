// Collision volumes. A collider joins the nearest Rigidbody on its object or its ancestors (several
// colliders of one body form one compound shape); without a body it is static. Its object's tag is
// what game code tests in its contact callbacks. The size follows the object's scale, and a collider
// on a child keeps the offset from its body, as they were when it joined the world: switch it off and
// on to measure them again.
// Tested by tests/platform/physics/physics_world_test.cpp (each shape rests at its size, a compound losing
// parts stays whole, colliders left by their body turn static) and tests/platform/physics/triggers_test.cpp
// (the other collider's tag and body).
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class btCollisionShape;

namespace eng {

class GameObject;
class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct Actor;
class WorldImpl;
} // namespace physics_detail

class Collider : public Component {
public:
    // What a Bullet shape is made from: its kind and its extents after the object's scale. Colliders
    // with equal keys share one shape (a wall's bricks, say), so a break makes no new shapes.
    struct ShapeKey {
        int kind = 0;
        float a = 0.0f, b = 0.0f, c = 0.0f;
        friend auto operator<=>(const ShapeKey&, const ShapeKey&) = default;
    };

    ~Collider() override;

    // A trigger reports overlaps (onTriggerEnter/Exit) and never pushes anything.
    bool isTrigger() const { return m_trigger; }
    void setTrigger(bool trigger);
    // Offset of the volume in the object's local space.
    const glm::vec3& center() const { return m_center; }
    void setCenter(const glm::vec3& center);

    // The body this collider moves with, or null for a static collider (or one not in a world).
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    Collider();
    // The shape at the object's world scale, centred on the collider's origin.
    virtual ShapeKey shapeKey(const glm::vec3& scale) const = 0;
    // A changed size takes effect at the next physics step.
    void shapeChanged();

private:
    friend class physics_detail::WorldImpl;
    PhysicsWorld* world() const;

    glm::vec3 m_center{0.0f};
    bool m_trigger = false;

    // Kept by the world while the collider is part of the simulation.
    std::shared_ptr<btCollisionShape> m_shape; // shared with the world's shape cache
    physics_detail::Actor* m_actor = nullptr;  // the Bullet object carrying this collider's shape
    int m_childIndex = -1;                     // index in the actor's compound, -1 when the shape is direct
    bool m_pending = false;
    std::size_t m_pendingAt = 0; // its place in the world's pending list, to leave it in one step
    bool m_inWorld = false;
    int m_touchingPairs = 0; // the world's pairs in touch that name this collider
};

class BoxCollider final : public Collider {
public:
    ~BoxCollider() override;
    const glm::vec3& size() const { return m_size; }
    void setSize(const glm::vec3& size);

protected:
    ShapeKey shapeKey(const glm::vec3& scale) const override;

private:
    glm::vec3 m_size{1.0f};
};

class SphereCollider final : public Collider {
public:
    ~SphereCollider() override;
    float radius() const { return m_radius; }
    void setRadius(float radius);

protected:
    ShapeKey shapeKey(const glm::vec3& scale) const override;

private:
    float m_radius = 0.5f;
};

// Axis of a capsule or cylinder in the object's local space.
enum class Axis { X = 0, Y = 1, Z = 2 };

// What capsules and cylinders share: a radius, a height and the axis they stand along.
class RoundCollider : public Collider {
public:
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    Axis direction() const { return m_direction; }
    void setRadius(float radius);
    void setHeight(float height);
    void setDirection(Axis axis);

protected:
    RoundCollider(const char* shapeName, float height) : m_shapeName(shapeName), m_height(height) {}
    // The extents after the object's scale: radius across the axis, full height along it.
    void scaledExtents(const glm::vec3& scale, float& radius, float& height) const;

private:
    const char* m_shapeName;
    float m_radius = 0.5f;
    float m_height;
    Axis m_direction = Axis::Y;
};

class CapsuleCollider final : public RoundCollider {
public:
    CapsuleCollider() : RoundCollider("capsule", 2.0f) {}
    ~CapsuleCollider() override;
    // height() is the full height, end caps included; a shape never gets less than the diameter.

protected:
    ShapeKey shapeKey(const glm::vec3& scale) const override;
};

class CylinderCollider final : public RoundCollider {
public:
    CylinderCollider() : RoundCollider("cylinder", 1.0f) {}
    ~CylinderCollider() override;

protected:
    ShapeKey shapeKey(const glm::vec3& scale) const override;
};

// One point of a new contact, seen from the side that receives the callback.
struct ContactPoint {
    glm::vec3 point{0.0f};
    // Points out of the other collider toward this one: the way this side is pushed.
    glm::vec3 normal{0.0f};
    float separation = 0.0f; // negative while the volumes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What onCollisionEnter receives. Valid for the length of the callback only.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;   // the other collider's body, if any
    // Velocity of the other side relative to this side at the first contact point, taken before the
    // step that brought them together (the impact, not the velocity after it).
    glm::vec3 relativeVelocity{0.0f};
    std::span<const ContactPoint> contacts;
};

} // namespace eng
