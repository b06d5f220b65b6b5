/*
 * Keeps a body's settings, velocities and pending forces on the component and passes them on to
 * the Bullet actor when there is one. Setters check their input, store it, and then tell the
 * physics world, which is looked up in the scene's services and may be absent. Changes of enabled
 * state, kinematic mode or collision detection go through bodyChanged, while mass, drag and the
 * like go through bodyPropertiesChanged. Getters for motion and pose prefer the live actor and
 * fall back to the stored velocity or the transform. Forces are only summed up here, and the world
 * is told that they are waiting.
 */
#include "platform/physics/rigidbody.h"

#include "platform/log/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace eng {

using physics_detail::finite;
using physics_detail::toBt;
using physics_detail::toGlm;

namespace {

// Gives a factor per axis, 0 for frozen and 1 for free, to multiply a velocity by. With only
// FreezePositionY set the mask is (1, 0, 1), so (3, 2, 1) becomes (3, 0, 1).
glm::vec3 linearMask(std::uint32_t c) {
    return {(c & FreezePositionX) ? 0.0f : 1.0f, (c & FreezePositionY) ? 0.0f : 1.0f,
            (c & FreezePositionZ) ? 0.0f : 1.0f};
}

glm::vec3 angularMask(std::uint32_t c) {
    return {(c & FreezeRotationX) ? 0.0f : 1.0f, (c & FreezeRotationY) ? 0.0f : 1.0f,
            (c & FreezeRotationZ) ? 0.0f : 1.0f};
}

} // namespace

Rigidbody::~Rigidbody() = default;

// Looked up afresh on each call and null when the scene offers no world, so callers must test the
// result.
PhysicsWorld* Rigidbody::world() const {
    return scene().services().find<PhysicsWorld>();
}

// True means the value was refused and logged; the caller must then return before it changes any
// state.
bool Rigidbody::refuseNonFinite(const glm::vec3& v, const char* what) const {
    if (finite(v))
        return false;
    log::warn("physics: '{}' ignored a non-finite {} ({}, {}, {})", gameObject().name(), what, v.x, v.y, v.z);
    return true;
}

void Rigidbody::markChanged() {
    // A disabled component that still has an actor must get through, as the world has to hear of
    // changes to an actor that exists.
    if (!isActiveAndEnabled() && !m_actor)
        return;
    if (PhysicsWorld* w = world())
        w->impl().bodyChanged(*this);
}

void Rigidbody::onEnable() {
    if (PhysicsWorld* w = world())
        w->impl().bodyChanged(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsWorld* w = world())
        w->impl().bodyChanged(*this);
}

void Rigidbody::onDestroy() {
    if (PhysicsWorld* w = world())
        w->impl().bodyDestroyed(*this);
}

void Rigidbody::setMass(float mass) {
    // The finite test is needed besides the sign test, since NaN compares false with everything
    // and infinity is above zero. Zero is refused too, as addForce divides impulses by the mass.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        log::warn("physics: '{}' refused the mass {}", gameObject().name(), mass);
        return;
    }
    m_mass = mass;
    if (PhysicsWorld* w = world())
        w->impl().bodyPropertiesChanged(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    if (m_kinematic == kinematic)
        return;
    if (m_actor && !kinematic) {
        // A body let go keeps the velocity it was carried with.
        m_velocity = toGlm(m_actor->body.getLinearVelocity());
    }
    m_kinematic = kinematic;
    markChanged();
}

void Rigidbody::setUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    if (PhysicsWorld* w = world())
        w->impl().bodyPropertiesChanged(*this);
}

// An unchanged value returns early, so the world is not told of a body change for nothing.
void Rigidbody::setDetectCollisions(bool detect) {
    if (m_detectCollisions == detect)
        return;
    m_detectCollisions = detect;
    markChanged();
}

void Rigidbody::setDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        log::warn("physics: '{}' refused the drag {}", gameObject().name(), drag);
        return;
    }
    m_drag = drag;
    if (PhysicsWorld* w = world())
        w->impl().bodyPropertiesChanged(*this);
}

void Rigidbody::setAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        log::warn("physics: '{}' refused the angular drag {}", gameObject().name(), drag);
        return;
    }
    m_angularDrag = drag;
    if (PhysicsWorld* w = world())
        w->impl().bodyPropertiesChanged(*this);
}

void Rigidbody::setConstraints(std::uint32_t constraints) {
    // Bits outside FreezeAll are dropped. The stored velocities then lose their frozen axes, so
    // they agree with the new constraints even without an actor.
    m_constraints = constraints & FreezeAll;
    m_velocity *= linearMask(m_constraints);
    m_angularVelocity *= angularMask(m_constraints);
    if (PhysicsWorld* w = world())
        w->impl().bodyPropertiesChanged(*this);
}

void Rigidbody::setSleepThreshold(float threshold) {
    // Zero is accepted, and it makes sleep() do nothing.
    if (!std::isfinite(threshold) || threshold < 0.0f) {
        log::warn("physics: '{}' refused the sleep threshold {}", gameObject().name(), threshold);
        return;
    }
    m_sleepThreshold = threshold;
    if (PhysicsWorld* w = world())
        w->impl().bodyPropertiesChanged(*this);
}

// While an actor exists its body holds the true value, as simulation changes it there; m_velocity
// may lag behind.
glm::vec3 Rigidbody::velocity() const {
    return m_actor ? toGlm(m_actor->body.getLinearVelocity()) : m_velocity;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    if (refuseNonFinite(velocity, "velocity"))
        return;
    const glm::vec3 v = velocity * linearMask(m_constraints);
    m_velocity = v;
    if (m_actor) {
        m_actor->body.setLinearVelocity(toBt(v));
        // Setting a velocity does not wake a Bullet body, and a sleeping one would not move.
        // Passing true forces the wake-up for kinematic bodies too, which Bullet otherwise skips.
        m_actor->body.activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return m_actor ? toGlm(m_actor->body.getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    if (refuseNonFinite(velocity, "angular velocity"))
        return;
    const glm::vec3 w = velocity * angularMask(m_constraints);
    m_angularVelocity = w;
    if (m_actor) {
        m_actor->body.setAngularVelocity(toBt(w));
        m_actor->body.activate(true);
    }
}

glm::vec3 Rigidbody::position() const {
    return m_actor ? toGlm(m_actor->body.getWorldTransform().getOrigin()) : transform().position();
}

glm::quat Rigidbody::rotation() const {
    return m_actor ? toGlm(m_actor->body.getWorldTransform().getRotation()) : transform().rotation();
}

// Call after the transform has been written, as the new pose is read back from it. Without an
// actor the transform alone holds the pose.
void Rigidbody::teleported() {
    if (!m_actor)
        return;
    physics_detail::Actor& a = *m_actor;
    if (a.motion == physics_detail::Motion::Dynamic) {
        // Dynamic bodies move at once; kinematic ones follow their transform at the next step.
        const btTransform pose(toBt(transform().rotation()), toBt(transform().position()));
        a.body.setWorldTransform(pose);
        // Bullet keeps this second pose for interpolation, and it would otherwise still hold the
        // old place.
        a.body.setInterpolationWorldTransform(pose);
        // The actor's record of the last pose is renewed together with the change count, so both
        // match the pose just given to the body.
        physics_detail::readPose(transform(), a.lastPosition, a.lastRotation);
        a.seenChanges = transform().changeCount(); // transform().position() above read its matrix
        // An actor outside the world has no broadphase entry whose bounds could be updated.
        if (PhysicsWorld* w = world(); w && a.inWorld)
            w->impl().dynamics().updateSingleAabb(&a.body); // line casts see it there too
    }
    a.body.activate(true);
}

void Rigidbody::setPosition(const glm::vec3& position) {
    if (refuseNonFinite(position, "position"))
        return;
    transform().setPosition(position);
    teleported();
}

void Rigidbody::setRotation(const glm::quat& rotation) {
    if (!std::isfinite(rotation.w) ||
        refuseNonFinite(glm::vec3(rotation.x, rotation.y, rotation.z), "rotation"))
        return;
    transform().setRotation(rotation);
    teleported();
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (refuseNonFinite(force, "force"))
        return;
    const float dt = static_cast<float>(Time::kFixedStep);
    switch (mode) {
    case ForceMode::Force:
        m_force += force;
        break;
    case ForceMode::Acceleration:
        m_deltaVelocity += force * dt;
        break;
    case ForceMode::Impulse:
        m_deltaVelocity += force / m_mass;
        break;
    case ForceMode::VelocityChange:
        m_deltaVelocity += force;
        break;
    }
    if (PhysicsWorld* w = world(); w && m_actor)
        w->impl().bodyForced(*this);
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
    // Checked before rotating, so the warning shows the caller's own numbers.
    if (refuseNonFinite(force, "force"))
        return;
    addForce(rotation() * force, mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (refuseNonFinite(torque, "torque"))
        return;
    const float dt = static_cast<float>(Time::kFixedStep);
    switch (mode) {
    case ForceMode::Force:
        m_torque += torque;
        break;
    case ForceMode::Acceleration:
        m_deltaAngularVelocity += torque * dt;
        break;
    case ForceMode::Impulse:
        // Kept undivided, unlike the linear impulse: turning it into angular velocity takes the
        // body's inertia, not just its mass.
        m_angularImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        m_deltaAngularVelocity += torque;
        break;
    }
    if (PhysicsWorld* w = world(); w && m_actor)
        w->impl().bodyForced(*this);
}

void Rigidbody::addRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    if (refuseNonFinite(torque, "torque"))
        return;
    // Turns the torque from the body's axes to world axes, using the actor's rotation if there is
    // one.
    addTorque(rotation() * torque, mode);
}

bool Rigidbody::isSleeping() const {
    // A held-out actor counts as asleep whatever its Bullet state; a body without an actor does
    // not.
    return m_actor && (m_actor->heldOut || m_actor->body.getActivationState() == ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (m_actor)
        m_actor->body.activate(true);
}

// Does nothing for kinematic bodies or a zero threshold. The velocities are cleared first so that
// the body does not resume its old motion when woken; velocity() reads the actor and so reports
// zero afterwards.
void Rigidbody::sleep() {
    if (!m_actor || m_kinematic || m_sleepThreshold <= 0.0f)
        return;
    m_actor->body.setLinearVelocity(btVector3(0, 0, 0));
    m_actor->body.setAngularVelocity(btVector3(0, 0, 0));
    m_actor->body.setActivationState(ISLAND_SLEEPING);
}

} // namespace eng
