/*
 * Checks collider settings, reports changes to the physics world and builds Bullet shapes. A
 * setter stores its value and calls shapeChanged, which passes the collider to the world found
 * through the scene's services; without a world nothing is reported, but the value stays. Each
 * concrete collider folds its size and the object's scale into a ShapeKey, and makeShape works
 * from that key alone. The two sides must therefore agree on what a, b and c hold for each kind.
 */
#include "platform/physics/collider.h"

#include "platform/log/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <string>

namespace eng {

namespace {

// Bullet misbehaves with degenerate volumes; a millimetre is the least we hand it.
constexpr float kMinExtent = 0.001f;

float maxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

// Zero passes, since shapeKey later raises it to kMinExtent; negative, infinite and NaN values are
// logged and refused, so the caller keeps its old value.
bool usable(float v, const GameObject& object, const char* what) {
    if (std::isfinite(v) && v >= 0.0f)
        return true;
    log::warn("physics: '{}' refused {} {}", object.name(), what, v);
    return false;
}

} // namespace

Collider::Collider() = default;
Collider::~Collider() = default;
BoxCollider::~BoxCollider() = default;
SphereCollider::~SphereCollider() = default;
CapsuleCollider::~CapsuleCollider() = default;
CylinderCollider::~CylinderCollider() = default;

PhysicsWorld* Collider::world() const {
    return scene().services().find<PhysicsWorld>();
}

void Collider::setTrigger(bool trigger) {
    if (m_trigger == trigger)
        return;
    m_trigger = trigger;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& center) {
    if (!physics_detail::finite(center)) {
        log::warn("physics: '{}' refused a non-finite collider centre", gameObject().name());
        return;
    }
    m_center = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    // A collider that is neither enabled nor in the world has nothing to update: its new value
    // waits until onEnable reports it. One that is disabled but still in the world is reported.
    if (!isActiveAndEnabled() && !m_inWorld)
        return;
    if (PhysicsWorld* w = world())
        w->impl().colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return m_actor ? m_actor->rigidbody : nullptr;
}

const std::string& Collider::tag() const {
    return gameObject().tag();
}

void Collider::onEnable() {
    if (PhysicsWorld* w = world())
        w->impl().colliderChanged(*this);
}

void Collider::onDisable() {
    if (PhysicsWorld* w = world())
        w->impl().colliderChanged(*this);
}

void Collider::onDestroy() {
    if (PhysicsWorld* w = world())
        w->impl().colliderDestroyed(*this);
}

void BoxCollider::setSize(const glm::vec3& size) {
    if (!physics_detail::finite(size) || size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
        log::warn("physics: '{}' refused a box size that is negative or not finite", gameObject().name());
        return;
    }
    m_size = size;
    shapeChanged();
}

namespace {
// The X, Y, Z order within capsules and cylinders must match Axis, because shapeKey adds the axis
// number to the X kind: kCapsuleX + 2 is kCapsuleZ.
enum ShapeKind { kBox, kSphere, kCapsuleX, kCapsuleY, kCapsuleZ, kCylinderX, kCylinderY, kCylinderZ };
} // namespace

Collider::ShapeKey BoxCollider::shapeKey(const glm::vec3& scale) const {
    // The absolute value lets a mirrored scale work, and the minimum applies to the half extents.
    // Size (2, 1, 0) at scale (1, -3, 1) gives (1, 1.5, 0.001).
    const glm::vec3 half = glm::max(glm::abs(m_size * scale) * 0.5f, glm::vec3(kMinExtent));
    return {kBox, half.x, half.y, half.z};
}

void SphereCollider::setRadius(float radius) {
    if (!usable(radius, gameObject(), "sphere radius"))
        return;
    m_radius = radius;
    shapeChanged();
}

Collider::ShapeKey SphereCollider::shapeKey(const glm::vec3& scale) const {
    // A sphere can't stretch into an ellipsoid, so the largest axis scale wins: radius 0.5 at
    // scale (1, -3, 2) becomes 1.5.
    const float s = std::max(maxAbs(scale.x, scale.y), std::abs(scale.z));
    return {kSphere, std::max(m_radius * s, kMinExtent)};
}

namespace {

// Radius across the axis and length along it, at the object's scale.
void roundShapeExtents(Axis axis, float radius, float height, const glm::vec3& scale, float& r, float& h) {
    // Across the axis the larger of the two other scales counts, which keeps the section circular.
    // Along X, radius 0.5 and height 2 at scale (3, 1, -2) give r = 1 and h = 6.
    const int a = static_cast<int>(axis);
    const float across = a == 0   ? maxAbs(scale.y, scale.z)
                         : a == 1 ? maxAbs(scale.x, scale.z)
                                  : maxAbs(scale.x, scale.y);
    r = std::max(radius * across, kMinExtent);
    h = std::max(height * std::abs(scale[a]), kMinExtent);
}

} // namespace

void RoundCollider::setRadius(float radius) {
    // The temporary string lives until the whole condition is evaluated, so its c_str() stays
    // valid during the call.
    if (!usable(radius, gameObject(), (std::string(m_shapeName) + " radius").c_str()))
        return;
    m_radius = radius;
    shapeChanged();
}

void RoundCollider::setHeight(float height) {
    if (!usable(height, gameObject(), (std::string(m_shapeName) + " height").c_str()))
        return;
    m_height = height;
    shapeChanged();
}

void RoundCollider::setDirection(Axis axis) {
    m_direction = axis;
    shapeChanged();
}

void RoundCollider::scaledExtents(const glm::vec3& scale, float& radius, float& height) const {
    roundShapeExtents(m_direction, m_radius, m_height, scale, radius, height);
}

Collider::ShapeKey CapsuleCollider::shapeKey(const glm::vec3& scale) const {
    float r, h;
    scaledExtents(scale, r, h);
    // Radius 0.5 and height 2 leave a middle part of 1; height 0.8 would leave -0.2, so it becomes
    // 0 and the capsule is a ball.
    const float cylinder = std::max(h - 2.0f * r, 0.0f); // the caps are part of the height
    return {kCapsuleX + static_cast<int>(direction()), r, cylinder};
}

Collider::ShapeKey CylinderCollider::shapeKey(const glm::vec3& scale) const {
    float r, h;
    scaledExtents(scale, r, h);
    return {kCylinderX + static_cast<int>(direction()), r, h};
}

namespace physics_detail {

std::unique_ptr<btCollisionShape> makeShape(const Collider::ShapeKey& k) {
    switch (k.kind) {
    case kBox:
        return std::make_unique<btBoxShape>(btVector3(k.a, k.b, k.c));
    case kSphere:
        return std::make_unique<btSphereShape>(k.a);
    case kCapsuleX:
        return std::make_unique<btCapsuleShapeX>(k.a, k.b);
    case kCapsuleY:
        return std::make_unique<btCapsuleShape>(k.a, k.b);
    case kCapsuleZ:
        return std::make_unique<btCapsuleShapeZ>(k.a, k.b);
    case kCylinderX:
        // Bullet takes half extents here, while the key holds the full length in b: radius 0.5 and
        // length 2 become (1, 0.5, 0.5).
        return std::make_unique<btCylinderShapeX>(btVector3(k.b * 0.5f, k.a, k.a));
    case kCylinderZ:
        return std::make_unique<btCylinderShapeZ>(btVector3(k.a, k.a, k.b * 0.5f));
    // kCylinderY ends up here, as does an unlisted kind, and gets the upright cylinder below.
    default:
        break;
    }
    return std::make_unique<btCylinderShape>(btVector3(k.a, k.b * 0.5f, k.a));
}

} // namespace physics_detail

} // namespace eng
