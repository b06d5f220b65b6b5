#include "platform/physics/physics_world.h"

#include "platform/log/log.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"

#include <algorithm>

namespace eng {

namespace physics_detail {

namespace {

// A pair starts to count as touching at this separation (the solver stops bodies a hair apart).
constexpr float kEnterDistance = 0.005f;
// How far around a collider that appears or goes away sleeping bodies are woken.
constexpr float kWakeMargin = 0.05f;

Actor* actorOf(const btCollisionObject* object) {
    return static_cast<Actor*>(object->getUserPointer());
}

glm::vec3 lossyScale(const Transform& t) {
    const glm::mat4& m = t.localToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

btTransform makeTransform(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}

float bulletDamping(float drag) {
    // Bullet scales velocity by (1 - d)^dt per step; drag asks for 1 / (1 + drag * dt).
    const float dt = static_cast<float>(Time::kFixedStep);
    if (drag <= 0.0f)
        return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

btVector3 freezeFactor(std::uint32_t flags, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return {(flags & x) ? 0.0f : 1.0f, (flags & y) ? 0.0f : 1.0f, (flags & z) ? 0.0f : 1.0f};
}

struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject())
            body->activate(true);
        return true;
    }
};

} // namespace

bool WorldImpl::shouldPair(const Actor& a, const Actor& b) {
    if (a.rigidbody && a.rigidbody == b.rigidbody)
        return false; // one body's own colliders and triggers
    if (!a.detect || !b.detect || a.colliders.empty() || b.colliders.empty())
        return false;
    if (a.motion == Motion::Dynamic || b.motion == Motion::Dynamic)
        return true;
    // Kinematic and static volumes only meet through a trigger.
    return (a.trigger || b.trigger) && !(a.motion == Motion::Static && b.motion == Motion::Static);
}

bool WorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Actor* a = actorOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Actor* b = actorOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return a && b && shouldPair(*a, *b);
}

WorldImpl::WorldImpl(PhysicsWorld& owner, Engine& engine)
    : m_owner(owner), m_engine(engine), m_dispatcher(&m_config),
      m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
    m_world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    m_world.getPairCache()->setOverlapFilterCallback(&m_filter);
    // Sleeping bodies do not move, and static colliders update their bounds when they are moved
    // (followTransform), so only awake objects need new bounds each step.
    m_world.setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
    // Components outlive the world in some orders of shutdown: leave them detached and consistent.
    for (auto& slot : m_joints) {
        releaseJoint(*slot);
        slot->joint->m_slot = nullptr;
    }
    for (auto& actor : m_actors) {
        for (Collider* c : actor->colliders) {
            if (!c)
                continue;
            c->m_actor = nullptr;
            c->m_childIndex = -1;
            c->m_inWorld = false;
        }
        if (actor->isBody && actor->rigidbody) {
            Rigidbody& rb = *actor->rigidbody;
            rb.m_velocity = toGlm(actor->body.getLinearVelocity());
            rb.m_angularVelocity = toGlm(actor->body.getAngularVelocity());
            rb.m_actor = nullptr;
        }
        if (actor->inWorld)
            m_world.removeRigidBody(&actor->body);
    }
    for (Collider* c : m_pendingColliders)
        c->m_pending = false;
    for (Rigidbody* b : m_pendingBodies)
        b->m_pending = false;
    for (Rigidbody* b : m_forced)
        b->m_forceQueued = false;
    m_actors.clear();
}

void WorldImpl::adoptScene() {
    for (const auto& object : m_engine.scene().objects()) {
        for (const auto& component : object->components()) {
            if (!component->isActiveAndEnabled())
                continue;
            if (auto* b = dynamic_cast<Rigidbody*>(component.get()))
                bodyChanged(*b);
            else if (auto* c = dynamic_cast<Collider*>(component.get()))
                colliderChanged(*c);
            else if (auto* j = dynamic_cast<ConeTwistJoint*>(component.get()))
                jointChanged(*j);
        }
    }
}

// ---- component notifications -------------------------------------------------------------------

void WorldImpl::colliderChanged(Collider& c) {
    if (!c.m_pending) {
        c.m_pending = true;
        m_pendingColliders.push_back(&c);
    }
}

void WorldImpl::bodyChanged(Rigidbody& b) {
    if (!b.m_pending) {
        b.m_pending = true;
        m_pendingBodies.push_back(&b);
    }
}

void WorldImpl::bodyForced(Rigidbody& b) {
    if (!b.m_forceQueued) {
        b.m_forceQueued = true;
        m_forced.push_back(&b);
    }
}

void WorldImpl::bodyPropertiesChanged(Rigidbody& b) {
    if (b.m_actor && !b.m_pending) {
        applyProperties(b, *b.m_actor);
        b.m_actor->body.activate(true);
    }
}

void WorldImpl::jointChanged(ConeTwistJoint& j) {
    if (!j.m_slot) {
        auto slot = std::make_unique<JointSlot>();
        slot->joint = &j;
        j.m_slot = slot.get();
        m_joints.push_back(std::move(slot));
    }
    if (!j.m_slot->pending) {
        j.m_slot->pending = true;
        m_pendingJoints.push_back(j.m_slot);
    }
}

void WorldImpl::jointDestroyed(ConeTwistJoint& j) {
    JointSlot* slot = j.m_slot;
    if (!slot)
        return;
    releaseJoint(*slot);
    std::erase(m_pendingJoints, slot);
    j.m_slot = nullptr;
    std::erase_if(m_joints, [slot](const std::unique_ptr<JointSlot>& s) { return s.get() == slot; });
}

void WorldImpl::colliderDestroyed(Collider& c) {
    if (c.m_pending) {
        std::erase(m_pendingColliders, &c);
        c.m_pending = false;
    }
    if (Actor* a = c.m_actor) {
        if (a->isBody) {
            for (Collider*& slot : a->colliders)
                if (slot == &c)
                    slot = nullptr;
            a->retired.push_back(std::move(c.m_shape));
            // Rebuild at once: the compound must not keep a shape of a collider that is gone.
            if (a->rigidbody->isDestroying())
                removeFromWorld(*a);
            else
                rebuildBody(*a);
        } else {
            removeActor(*a);
        }
    }
    c.m_actor = nullptr;
    c.m_childIndex = -1;
    c.m_inWorld = false;
    c.m_shape.reset();
    dropPairsOf(c);
}

void WorldImpl::dropPairsOf(const Collider& c) {
    m_dropped.clear();
    std::erase_if(m_touching, [&](const Pair& p) {
        if (p.a != &c && p.b != &c)
            return false;
        if (p.trigger)
            m_dropped.push_back(p);
        return true;
    });
    // The one going away hears nothing more; the other side learns that it left.
    const bool wasBusy = m_busy;
    m_busy = true;
    for (const Pair& p : m_dropped) {
        Collider& other = p.a == &c ? *p.b : *p.a;
        Collider& gone = p.a == &c ? *p.a : *p.b;
        deliverToSide(other, gone, true, false, nullptr);
    }
    m_busy = wasBusy;
    m_dropped.clear();
}

void WorldImpl::bodyDestroyed(Rigidbody& b) {
    if (b.m_pending) {
        std::erase(m_pendingBodies, &b);
        b.m_pending = false;
    }
    if (b.m_forceQueued) {
        std::erase(m_forced, &b);
        b.m_forceQueued = false;
    }
    for (auto& actor : m_actors) {
        if (!actor->isBody && actor->rigidbody == &b) {
            actor->rigidbody = nullptr;
            for (Collider* c : actor->colliders)
                if (c && !c->isDestroying())
                    colliderChanged(*c);
        }
    }
    if (Actor* a = b.m_actor) {
        for (Collider* c : a->colliders) {
            if (!c)
                continue;
            c->m_actor = nullptr;
            c->m_childIndex = -1;
            c->m_inWorld = false;
            if (!c->isDestroying())
                colliderChanged(*c); // stays in the world as a static collider or joins another body
        }
        a->colliders.clear();
        removeActor(*a);
        b.m_actor = nullptr;
    }
}

// ---- building ----------------------------------------------------------------------------------

Actor& WorldImpl::newActor() {
    auto owned = std::make_unique<Actor>();
    Actor& a = *owned;
    a.body.setUserPointer(&a);
    a.serial = m_nextActorSerial++;
    a.index = m_actors.size();
    m_actors.push_back(std::move(owned));
    return a;
}

void WorldImpl::removeActor(Actor& actor) {
    removeFromWorld(actor);
    if (actor.rebuildQueued)
        std::erase(m_rebuild, &actor);
    const std::size_t i = actor.index;
    if (i + 1 != m_actors.size()) {
        std::swap(m_actors[i], m_actors.back());
        m_actors[i]->index = i;
    }
    m_actors.pop_back();
}

void WorldImpl::addToWorld(Actor& actor) {
    m_world.addRigidBody(&actor.body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    actor.inWorld = true;
    if (actor.motion == Motion::Kinematic || (actor.trigger && actor.rigidbody))
        actor.body.forceActivationState(DISABLE_DEACTIVATION);
    else if (actor.motion == Motion::Dynamic && actor.rigidbody->sleepThreshold() <= 0.0f)
        actor.body.forceActivationState(DISABLE_DEACTIVATION);
}

void WorldImpl::removeFromWorld(Actor& actor) {
    if (!actor.inWorld)
        return;
    wakeOverlapping(actor); // what rested on it must notice it went
    ++m_structureVersion;
    detachJointsOf(actor);
    m_world.removeRigidBody(&actor.body);
    actor.inWorld = false;
}

void WorldImpl::queueRebuild(Actor& actor) {
    if (!actor.rebuildQueued) {
        actor.rebuildQueued = true;
        m_rebuild.push_back(&actor);
    }
}

Rigidbody* WorldImpl::bodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(component.get());
            if (rb && rb->m_actor && rb->isActiveAndEnabled())
                return rb;
        }
    }
    return nullptr;
}

void WorldImpl::markSubtree(GameObject& object) {
    for (const auto& component : object.components())
        if (auto* c = dynamic_cast<Collider*>(component.get());
            c && (c->m_inWorld || c->isActiveAndEnabled()))
            colliderChanged(*c);
    for (Transform* child : object.transform().children())
        markSubtree(child->gameObject());
}

void WorldImpl::poseFromTransform(const Actor& actor, glm::vec3& p, glm::quat& q) const {
    if (actor.isBody) {
        const Transform& t = actor.rigidbody->transform();
        p = t.position();
        q = t.rotation();
        return;
    }
    const Collider& c = *actor.colliders[0];
    const Transform& t = c.transform();
    p = c.center() == glm::vec3(0.0f) ? t.position() : t.transformPoint(c.center());
    q = t.rotation();
}

void WorldImpl::detachCollider(Collider& c) {
    Actor* a = c.m_actor;
    if (!a)
        return;
    if (a->isBody) {
        for (Collider*& slot : a->colliders)
            if (slot == &c)
                slot = nullptr;
        a->retired.push_back(std::move(c.m_shape));
        queueRebuild(*a);
    } else {
        removeActor(*a);
        c.m_shape.reset();
    }
    c.m_actor = nullptr;
    c.m_childIndex = -1;
    c.m_inWorld = false;
}

void WorldImpl::attachCollider(Collider& c) {
    c.m_shape = c.makeShape(lossyScale(c.transform()));
    Rigidbody* rb = bodyFor(c);
    c.m_inWorld = true;
    if (rb && !c.isTrigger()) {
        Actor& a = *rb->m_actor;
        a.colliders.push_back(&c);
        c.m_actor = &a;
        queueRebuild(a);
        return;
    }
    Actor& a = newActor();
    a.colliders.push_back(&c);
    a.rigidbody = rb;
    a.trigger = c.isTrigger();
    a.motion = rb ? (rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic) : Motion::Static;
    a.detect = rb ? rb->detectCollisions() : true;
    a.body.setCollisionShape(c.m_shape.get());
    int flags = 0;
    if (rb)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT; // a trigger that rides on a body follows it
    if (a.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    a.body.setCollisionFlags(flags);
    a.body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    poseFromTransform(a, a.lastPosition, a.lastRotation);
    const btTransform pose = makeTransform(a.lastPosition, a.lastRotation);
    a.body.setWorldTransform(pose);
    a.body.setInterpolationWorldTransform(pose);
    c.m_actor = &a;
    c.m_childIndex = -1;
    addToWorld(a);
    wakeOverlapping(a);
}

void WorldImpl::applyProperties(Rigidbody& rb, Actor& actor) {
    btRigidBody& body = actor.body;
    actor.motion = rb.isKinematic() ? Motion::Kinematic : Motion::Dynamic;
    actor.detect = rb.detectCollisions();
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb.isKinematic())
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    actor.motionState.moved = &m_moved;
    // Kinematic bodies are placed by us before the step; Bullet would read a motion state instead.
    body.setMotionState(rb.isKinematic() ? nullptr : &actor.motionState);
    if (rb.isKinematic()) {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    } else {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (actor.colliders.empty()) {
            const float i = rb.mass() / 6.0f; // a unit cube
            inertia.setValue(i, i, i);
        } else {
            body.getCollisionShape()->calculateLocalInertia(rb.mass(), inertia);
        }
        body.setMassProps(rb.mass(), inertia);
    }
    body.updateInertiaTensor();
    body.setDamping(bulletDamping(rb.drag()), bulletDamping(rb.angularDrag()));
    const std::uint32_t f = rb.constraints();
    body.setLinearFactor(freezeFactor(f, FreezePositionX, FreezePositionY, FreezePositionZ));
    body.setAngularFactor(freezeFactor(f, FreezeRotationX, FreezeRotationY, FreezeRotationZ));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    if (rb.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(m_world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    const float sleep = rb.sleepThreshold();
    body.setSleepingThresholds(sleep, sleep);
    if (actor.inWorld) {
        if (rb.isKinematic() || sleep <= 0.0f)
            body.forceActivationState(DISABLE_DEACTIVATION);
        else if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }
}

void WorldImpl::rebuildBody(Actor& actor) {
    if (actor.rebuildQueued) { // rebuilt ahead of the queue
        std::erase(m_rebuild, &actor);
        actor.rebuildQueued = false;
    }
    removeFromWorld(actor);
    std::erase(actor.colliders, nullptr);
    Rigidbody& rb = *actor.rigidbody;
    const Transform& bt = rb.transform();
    const glm::vec3 bodyPos = bt.position();
    const glm::quat bodyRot = bt.rotation();
    const glm::quat invRot = glm::inverse(bodyRot);

    Collider* only = actor.colliders.size() == 1 ? actor.colliders[0] : nullptr;
    if (only && &only->gameObject() == &rb.gameObject() && only->center() == glm::vec3(0.0f)) {
        actor.body.setCollisionShape(only->m_shape.get());
        only->m_childIndex = -1;
        actor.compound.reset();
    } else {
        auto compound = std::make_unique<btCompoundShape>(actor.colliders.size() > 8,
                                                          static_cast<int>(actor.colliders.size()));
        for (std::size_t i = 0; i < actor.colliders.size(); ++i) {
            Collider& c = *actor.colliders[i];
            const Transform& ct = c.transform();
            const glm::vec3 world = ct.transformPoint(c.center());
            const btTransform local = makeTransform(invRot * (world - bodyPos), invRot * ct.rotation());
            compound->addChildShape(local, c.m_shape.get());
            c.m_childIndex = static_cast<int>(i);
        }
        actor.body.setCollisionShape(compound.get());
        actor.compound = std::move(compound); // the old one goes only now, after the body let go of it
    }
    actor.retired.clear();

    applyProperties(rb, actor);
    const btTransform pose = makeTransform(bodyPos, bodyRot);
    actor.body.setWorldTransform(pose);
    actor.body.setInterpolationWorldTransform(pose);
    readPose(bt, actor.lastPosition, actor.lastRotation);
    addToWorld(actor);
    if (actor.motion == Motion::Dynamic)
        actor.body.activate(true);
    wakeOverlapping(actor);
    for (auto& slot : m_joints) {
        ConeTwistJoint& j = *slot->joint;
        if (&j.gameObject() == &rb.gameObject() || j.connectedBody() == &rb)
            jointChanged(j);
    }
}

void WorldImpl::wakeOverlapping(Actor& actor) {
    btVector3 lo, hi;
    actor.body.getCollisionShape()->getAabb(actor.body.getWorldTransform(), lo, hi);
    const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    WakeCallback wake;
    m_broadphase.aabbTest(lo - margin, hi + margin, wake);
}

// ---- joints ------------------------------------------------------------------------------------

void WorldImpl::detachJointsOf(Actor& actor) {
    if (actor.joints.empty())
        return;
    std::vector<JointSlot*> slots;
    slots.swap(actor.joints);
    for (JointSlot* slot : slots) {
        releaseJoint(*slot);
        jointChanged(*slot->joint);
    }
}

void WorldImpl::releaseJoint(JointSlot& slot) {
    if (slot.constraint && slot.inWorld)
        m_world.removeConstraint(slot.constraint.get());
    slot.inWorld = false;
    slot.constraint.reset();
    if (slot.a)
        std::erase(slot.a->joints, &slot);
    if (slot.b)
        std::erase(slot.b->joints, &slot);
    slot.a = nullptr;
    slot.b = nullptr;
}

void WorldImpl::buildJoint(JointSlot& slot) {
    slot.pending = false;
    releaseJoint(slot);
    ConeTwistJoint& j = *slot.joint;
    if (!j.isActiveAndEnabled())
        return;
    Rigidbody* own = j.gameObject().getComponent<Rigidbody>();
    if (!own || !own->m_actor)
        return;
    Rigidbody* other = nullptr;
    if (j.m_hasConnected) {
        other = j.m_connected.get();
        if (!other || !other->m_actor || other->isDestroying())
            return; // the connected body is gone: the joint holds nothing
    }
    Actor& a = *own->m_actor;
    Actor* b = other ? other->m_actor : nullptr;
    if (a.motion != Motion::Dynamic && (!b || b->motion != Motion::Dynamic)) {
        // Nothing can move: keep the links so a later change of either body brings the joint back.
        slot.a = &a;
        a.joints.push_back(&slot);
        if (b) {
            slot.b = b;
            b->joints.push_back(&slot);
        }
        return;
    }
    const btTransform poseA = a.body.getWorldTransform();
    if (!slot.framesValid) {
        glm::vec3 x = glm::normalize(j.axis());
        glm::vec3 y = j.swingAxis() - glm::dot(j.swingAxis(), x) * x;
        if (glm::length(y) < 1e-4f)
            y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        y = glm::normalize(y - glm::dot(y, x) * x);
        const glm::vec3 z = glm::cross(x, y);
        const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        slot.frameA = btTransform(basis, toBt(j.anchor() * lossyScale(j.transform())));
        const btTransform worldFrame = poseA * slot.frameA;
        slot.frameB = b ? b->body.getWorldTransform().inverse() * worldFrame : worldFrame;
        slot.framesValid = true;
    }
    if (b)
        slot.constraint = std::make_unique<btConeTwistConstraint>(a.body, b->body, slot.frameA, slot.frameB);
    else
        slot.constraint = std::make_unique<btConeTwistConstraint>(a.body, btTypedConstraint::getFixedBody(),
                                                                  slot.frameA, slot.frameB);
    // Bullet's first span is about the frame's z axis, the second about its y axis (our swing axis).
    slot.constraint->setLimit(glm::radians(j.swingLimit2()), glm::radians(j.swingLimit1()),
                              glm::radians(j.twistLimit()));
    m_world.addConstraint(slot.constraint.get(), !j.enableCollision());
    slot.inWorld = true;
    slot.a = &a;
    a.joints.push_back(&slot);
    if (b) {
        slot.b = b;
        b->joints.push_back(&slot);
    }
}

// ---- the step ----------------------------------------------------------------------------------

void WorldImpl::flushPending() {
    if (m_pendingBodies.empty() && m_pendingColliders.empty() && m_rebuild.empty() && m_pendingJoints.empty())
        return;
    for (std::size_t i = 0; i < m_pendingBodies.size(); ++i) {
        Rigidbody& rb = *m_pendingBodies[i];
        rb.m_pending = false;
        const bool want = rb.isActiveAndEnabled();
        if (want && !rb.m_actor) {
            Actor& a = newActor();
            a.isBody = true;
            a.rigidbody = &rb;
            a.transform = &rb.transform();
            rb.m_actor = &a;
            a.body.setLinearVelocity(toBt(rb.m_velocity));
            a.body.setAngularVelocity(toBt(rb.m_angularVelocity));
            if (rb.m_force != glm::vec3(0.0f) || rb.m_torque != glm::vec3(0.0f) ||
                rb.m_deltaVelocity != glm::vec3(0.0f) || rb.m_angularImpulse != glm::vec3(0.0f) ||
                rb.m_deltaAngularVelocity != glm::vec3(0.0f))
                bodyForced(rb);
            queueRebuild(a);
        } else if (!want && rb.m_actor) {
            Actor& a = *rb.m_actor;
            rb.m_velocity = toGlm(a.body.getLinearVelocity());
            rb.m_angularVelocity = toGlm(a.body.getAngularVelocity());
            for (Collider* c : a.colliders) {
                if (!c)
                    continue;
                c->m_actor = nullptr;
                c->m_childIndex = -1;
                c->m_inWorld = false;
                a.retired.push_back(std::move(c->m_shape));
                colliderChanged(*c);
            }
            a.colliders.clear();
            removeActor(a);
            rb.m_actor = nullptr;
        } else if (want) {
            queueRebuild(*rb.m_actor);
        }
        markSubtree(rb.gameObject());
    }
    m_pendingBodies.clear();

    for (std::size_t i = 0; i < m_pendingColliders.size(); ++i) {
        Collider& c = *m_pendingColliders[i];
        c.m_pending = false;
        detachCollider(c);
        if (c.isActiveAndEnabled())
            attachCollider(c);
    }
    m_pendingColliders.clear();

    for (std::size_t i = 0; i < m_rebuild.size(); ++i) {
        Actor& a = *m_rebuild[i];
        a.rebuildQueued = false;
        rebuildBody(a);
    }
    m_rebuild.clear();

    for (std::size_t i = 0; i < m_pendingJoints.size(); ++i)
        buildJoint(*m_pendingJoints[i]);
    m_pendingJoints.clear();
}

void WorldImpl::applyForces() {
    for (Rigidbody* rb : m_forced) {
        rb->m_forceQueued = false;
        Actor* a = rb->m_actor;
        if (a && a->motion == Motion::Dynamic) {
            btRigidBody& body = a->body;
            body.applyCentralForce(toBt(rb->m_force));
            body.applyTorque(toBt(rb->m_torque));
            body.applyTorqueImpulse(toBt(rb->m_angularImpulse));
            body.setLinearVelocity(body.getLinearVelocity() +
                                   toBt(rb->m_deltaVelocity) * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() +
                                    toBt(rb->m_deltaAngularVelocity) * body.getAngularFactor());
            body.activate(true);
        }
        rb->m_force = rb->m_torque = rb->m_deltaVelocity = rb->m_angularImpulse = rb->m_deltaAngularVelocity =
            glm::vec3(0.0f);
    }
    m_forced.clear();
}

void WorldImpl::followTransform(Actor& actor) {
    glm::vec3 p;
    glm::quat q;
    poseFromTransform(actor, p, q);
    if (p == actor.lastPosition && q == actor.lastRotation)
        return;
    actor.lastPosition = p;
    actor.lastRotation = q;
    if (!finite(p) || !std::isfinite(q.w)) {
        log::warn("physics: '{}' was moved to a non-finite pose; its collider stays where it was",
                  actor.colliders.empty() ? std::string("?") : actor.colliders[0]->gameObject().name());
        return;
    }
    const btTransform pose = makeTransform(p, q);
    const bool isStatic = actor.motion == Motion::Static && !actor.rigidbody;
    if (isStatic)
        wakeOverlapping(actor); // what it leaves behind must notice it went
    actor.body.setWorldTransform(pose);
    if (isStatic) {
        actor.body.setInterpolationWorldTransform(pose);
        m_world.updateSingleAabb(&actor.body);
        wakeOverlapping(actor);
    }
}

void WorldImpl::preStep() {
    flushPending();
    applyForces();
    m_moved.clear();
    for (auto& owned : m_actors) {
        Actor& a = *owned;
        if (!a.isBody || a.motion != Motion::Dynamic) {
            followTransform(a);
            a.awakeBeforeStep = a.body.isActive();
            continue;
        }
        btRigidBody& body = a.body;
        const Transform& t = *a.transform;
        glm::vec3 p;
        glm::quat q;
        readPose(t, p, q);
        if (p != a.lastPosition || q != a.lastRotation) {
            if (finite(p) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
                std::isfinite(q.z)) {
                // Game code moved the object: the body jumps there and keeps its velocity.
                const btTransform pose = makeTransform(t.position(), t.rotation());
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
                a.lastPosition = p;
                a.lastRotation = q;
            } else {
                log::warn("physics: '{}' was moved to a non-finite pose; put back", t.gameObject().name());
                a.transform->setPosition(toGlm(body.getWorldTransform().getOrigin()));
                a.transform->setRotation(toGlm(body.getWorldTransform().getRotation()));
                readPose(t, a.lastPosition, a.lastRotation);
            }
        }
        a.awakeBeforeStep = body.isActive();
        if (a.awakeBeforeStep) {
            m_moved.push_back(&a); // written back even if it falls asleep in this step
            a.preVelocity = toGlm(body.getLinearVelocity());
            a.preAngularVelocity = toGlm(body.getAngularVelocity());
        } else {
            a.preVelocity = a.preAngularVelocity = glm::vec3(0.0f);
        }
    }
}

void WorldImpl::writeBack(Actor& a) {
    btRigidBody& body = a.body;
    const btTransform& w = body.getWorldTransform();
    const glm::vec3 p = toGlm(w.getOrigin());
    const glm::quat q = toGlm(w.getRotation());
    Transform& t = *a.transform;
    if (!finite(p) || !finite(toGlm(body.getLinearVelocity())) || !finite(toGlm(body.getAngularVelocity())) ||
        !std::isfinite(q.w)) {
        log::warn("physics: '{}' reached a non-finite state; reset to its last pose at rest",
                  t.gameObject().name());
        const btTransform back = makeTransform(t.position(), t.rotation());
        body.setWorldTransform(back);
        body.setInterpolationWorldTransform(back);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    if (t.parent()) {
        t.setPosition(p);
        t.setRotation(q);
    } else {
        t.setLocalPosition(p);
        t.setLocalRotation(q);
    }
    readPose(t, a.lastPosition, a.lastRotation);
}

void WorldImpl::postStep() {
    ++m_stepCount;
    m_nested.clear();
    for (Actor* a : m_moved) {
        if (a->writtenStep == m_stepCount || !a->isBody || a->motion != Motion::Dynamic)
            continue;
        a->writtenStep = m_stepCount;
        const Transform* parent = a->transform->parent();
        if (!parent) {
            writeBack(*a);
            continue;
        }
        std::size_t depth = 1;
        for (; parent->parent(); parent = parent->parent())
            ++depth;
        m_nested.emplace_back(depth, a);
    }
    // A body nested under another (the limbs of a rag-doll) is written after its ancestors, so
    // moving a parent does not carry an already placed child away.
    std::sort(m_nested.begin(), m_nested.end(), [](const auto& x, const auto& y) {
        return x.first < y.first || (x.first == y.first && x.second->index < y.second->index);
    });
    for (auto& [depth, a] : m_nested)
        writeBack(*a);
    m_moved.clear();
}

void WorldImpl::step(float dt) {
    preStep();
    m_world.stepSimulation(dt, 0, dt);
    postStep();
    collectPairs();
    diffPairs();
}

void WorldImpl::collectPairs() {
    m_current.clear();
    // Only the pairs Bullet looked at: it leaves those whose sides both slept (or are static)
    // untouched, and diffPairs keeps them as they were.
    const int n = m_dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = m_dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0)
            continue;
        const Actor* s0 = actorOf(m->getBody0());
        const Actor* s1 = actorOf(m->getBody1());
        if (!s0->awakeBeforeStep && !s1->awakeBeforeStep)
            continue;
        int deepest = 0;
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
                deepest = k;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        const Actor* a0 = actorOf(m->getBody0());
        const Actor* a1 = actorOf(m->getBody1());
        if (!a0 || !a1)
            continue;
        Collider* c0 = a0->colliderAt(pt.m_index0);
        Collider* c1 = a1->colliderAt(pt.m_index1);
        if (!c0 || !c1 || c0 == c1)
            continue;
        // Ordered by the colliders' scene ids, which a scripted run hands out the same every time.
        if (c1->id().key() < c0->id().key())
            std::swap(c0, c1);
        Pair p;
        p.key = PairKey{c0->id().key(), c1->id().key()};
        p.a = c0;
        p.b = c1;
        p.manifold = m;
        p.distance = pt.getDistance();
        p.trigger = c0->isTrigger() || c1->isTrigger();
        p.actorA = p.a->m_actor;
        p.actorB = p.b->m_actor;
        p.serialA = p.actorA->serial;
        p.serialB = p.actorB->serial;
        p.version = m_structureVersion;
        m_current.push_back(p);
    }
    std::sort(m_current.begin(), m_current.end(), [](const Pair& x, const Pair& y) {
        return x.key < y.key || (x.key == y.key && x.distance < y.distance);
    });
    // One entry per collider pair: the deepest (sorted first).
    m_current.erase(std::unique(m_current.begin(), m_current.end(),
                                [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    m_current.end());
}

void WorldImpl::diffPairs() {
    m_next.clear();
    m_exits.clear();
    m_enters.clear();
    auto dying = [](const Pair& p) {
        return p.a->isDestroying() || p.b->isDestroying() || p.a->gameObject().isDestroying() ||
               p.b->gameObject().isDestroying();
    };
    // A pair both of whose sides sleep (or are static) cannot have changed: it is not collected
    // again, and stays as it was while both colliders remain on the same Bullet objects.
    auto resting = [this](Pair& p) {
        if (p.version == m_structureVersion) // no Bullet object went away since: the pointers hold
            return !p.actorA->awakeBeforeStep && !p.actorB->awakeBeforeStep;
        auto still = [](const Collider* c, std::uint64_t serial) {
            return c->m_inWorld && c->m_actor && c->m_actor->serial == serial && c->m_actor->inWorld &&
                   !c->m_actor->awakeBeforeStep;
        };
        if (!still(p.a, p.serialA) || !still(p.b, p.serialB))
            return false;
        p.actorA = p.a->m_actor;
        p.actorB = p.b->m_actor;
        p.version = m_structureVersion;
        return true;
    };
    auto enters = [&](const Pair& cur) { return cur.distance <= kEnterDistance && !dying(cur); };
    // Most steps change nothing: the list is only copied from the first change on.
    bool copying = false;
    auto change = [&](std::size_t keptSoFar) {
        if (!copying) {
            m_next.assign(m_touching.begin(), m_touching.begin() + static_cast<std::ptrdiff_t>(keptSoFar));
            copying = true;
        }
    };
    std::size_t i = 0, j = 0;
    while (i < m_touching.size() || j < m_current.size()) {
        if (j == m_current.size() || (i < m_touching.size() && m_touching[i].key < m_current[j].key)) {
            if (resting(m_touching[i])) {
                if (copying)
                    m_next.push_back(m_touching[i]);
            } else {
                change(i);
                if (m_touching[i].trigger)
                    m_exits.push_back(m_touching[i]);
            }
            ++i;
        } else if (i == m_touching.size() || m_current[j].key < m_touching[i].key) {
            if (enters(m_current[j])) {
                change(i);
                m_enters.push_back(m_current[j]);
                m_next.push_back(m_current[j]);
            }
            ++j;
        } else {
            if (m_touching[i].trigger != m_current[j].trigger) {
                change(i);
                if (m_touching[i].trigger)
                    m_exits.push_back(m_touching[i]);
                if (enters(m_current[j])) {
                    m_enters.push_back(m_current[j]);
                    m_next.push_back(m_current[j]);
                }
            } else if (copying) {
                m_next.push_back(m_current[j]);
            } else {
                m_touching[i] = m_current[j];
            }
            ++i;
            ++j;
        }
    }
    if (copying)
        m_touching.swap(m_next);

    m_busy = true;
    for (const Pair& p : m_exits)
        deliverTrigger(p, false);
    for (const Pair& p : m_enters) {
        if (p.trigger)
            deliverTrigger(p, true);
        else
            deliverCollision(p);
    }
    m_busy = false;
}

// ---- callbacks ---------------------------------------------------------------------------------

void WorldImpl::deliverTrigger(const Pair& p, bool enter) {
    deliverToSide(*p.a, *p.b, true, enter, nullptr);
    deliverToSide(*p.b, *p.a, true, enter, nullptr);
}

void WorldImpl::deliverCollision(const Pair& p) {
    const btPersistentManifold& m = *p.manifold;
    const Actor* a0 = actorOf(m.getBody0());
    const int points = m.getNumContacts();
    auto velocityAt = [](const Collider& c, const glm::vec3& point) {
        const Actor* a = c.m_actor;
        if (!a || !a->rigidbody || !a->isBody)
            return glm::vec3(0.0f);
        if (a->motion == Motion::Kinematic)
            return toGlm(
                a->body.getVelocityInLocalPoint(toBt(point) - a->body.getWorldTransform().getOrigin()));
        const glm::vec3 r = point - toGlm(a->body.getWorldTransform().getOrigin());
        return a->preVelocity + glm::cross(a->preAngularVelocity, r);
    };
    for (int side = 0; side < 2; ++side) {
        Collider& self = side == 0 ? *p.a : *p.b;
        Collider& other = side == 0 ? *p.b : *p.a;
        m_contacts.clear();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m.getContactPoint(k);
            const bool selfIsBody0 = a0->colliderAt(pt.m_index0) == &self;
            ContactPoint cp;
            cp.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 toward body 0.
            cp.normal = selfIsBody0 ? toGlm(pt.m_normalWorldOnB) : -toGlm(pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
            cp.thisCollider = &self;
            cp.otherCollider = &other;
            m_contacts.push_back(cp);
        }
        Collision collision;
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = other.attachedRigidbody();
        const glm::vec3 at = m_contacts.empty() ? self.transform().position() : m_contacts[0].point;
        collision.relativeVelocity = velocityAt(other, at) - velocityAt(self, at);
        collision.contacts = std::span<const ContactPoint>(m_contacts.data(), m_contacts.size());
        deliverToSide(self, other, false, true, &collision);
    }
}

void WorldImpl::deliverToSide(Collider& self, Collider& other, bool trigger, bool enter,
                              const Collision* collision) {
    GameObject& object = self.gameObject();
    deliverToObject(object, other, trigger, enter, collision);
    Rigidbody* rb = self.attachedRigidbody();
    if (rb && &rb->gameObject() != &object)
        deliverToObject(rb->gameObject(), other, trigger, enter, collision);
}

void WorldImpl::deliverToObject(GameObject& object, Collider& other, bool trigger, bool enter,
                                const Collision* collision) {
    // Index loop over the count at the start: a callback may add components, which wait for later.
    const std::size_t n = object.components().size();
    for (std::size_t i = 0; i < n && i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (!c.isActiveAndEnabled())
            continue;
        if (!trigger)
            c.onCollisionEnter(*collision);
        else if (enter)
            c.onTriggerEnter(other);
        else
            c.onTriggerExit(other);
    }
}

// ---- queries -----------------------------------------------------------------------------------

std::optional<RaycastHit> WorldImpl::lineCast(const glm::vec3& from, const glm::vec3& to, bool hitTriggers) {
    if (!finite(from) || !finite(to)) {
        log::warn("physics: line cast with a non-finite end point ignored");
        return std::nullopt;
    }
    if (from == to)
        return std::nullopt;
    if (!m_busy)
        flushPending();

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool triggers = false;
        int child = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Actor* a = actorOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return a && a->detect && !a->colliders.empty() && (triggers || !a->trigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    Callback cb(toBt(from), toBt(to));
    cb.triggers = hitTriggers;
    m_world.rayTest(toBt(from), toBt(to), cb);
    if (!cb.hasHit())
        return std::nullopt;
    const Actor* a = actorOf(cb.m_collisionObject);
    RaycastHit hit;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.collider = a ? a->colliderAt(cb.child) : nullptr;
    hit.distance = glm::length(hit.point - from);
    return hit;
}

PhysicsStats WorldImpl::stats() const {
    PhysicsStats s;
    for (const auto& a : m_actors) {
        if (a->isBody) {
            ++s.bodies;
            if (a->motion == Motion::Dynamic && a->body.isActive())
                ++s.awakeBodies;
        } else if (a->motion == Motion::Static) {
            ++s.staticColliders;
        }
    }
    s.contactPairs = m_touching.size();
    return s;
}

} // namespace physics_detail

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : m_engine(engine), m_impl(std::make_unique<physics_detail::WorldImpl>(*this, engine)) {
    engine.addSystem(*this);
    engine.provide(this);
    m_impl->adoptScene();
}

PhysicsWorld::~PhysicsWorld() {
    m_engine.removeSystem(*this);
    m_engine.withdraw(this);
}

glm::vec3 PhysicsWorld::gravity() const {
    return physics_detail::toGlm(m_impl->dynamics().getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    if (!physics_detail::finite(gravity)) {
        log::warn("physics: non-finite gravity ignored");
        return;
    }
    m_impl->dynamics().setGravity(physics_detail::toBt(gravity)); // bodies without gravity keep none
}

std::optional<RaycastHit> PhysicsWorld::lineCast(const glm::vec3& from, const glm::vec3& to,
                                                 QueryTriggers triggers) {
    return m_impl->lineCast(from, to, triggers == QueryTriggers::Collide);
}

PhysicsStats PhysicsWorld::stats() const {
    return m_impl->stats();
}

void PhysicsWorld::onFixedStep(Engine&, float dt) {
    m_impl->step(dt);
}

} // namespace eng
