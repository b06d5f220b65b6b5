// Turning components into Bullet objects: bodies with their compounds, static and trigger colliders,
// their properties, and the joints between bodies.
// Tested by tests/platform/physics/physics_world_test.cpp (shapes at their size, compounds, joints, a world
// made after its scene takes it in) and tests/platform/physics/sleep_test.cpp (a static collider made under a
// sleeping trigger is found).
#include "platform/log/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

#include <algorithm>

namespace eng::physics_detail {

namespace {

// How far around a collider that appears or goes away sleeping bodies are woken.
constexpr float kWakeMargin = 0.05f;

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
        // Kinematic objects too: one asleep must look again at what appeared or went around it.
        if (auto* body = btRigidBody::upcast(object);
            body && (!body->isStaticOrKinematicObject() || body->isKinematicObject()))
            body->activate(true);
        return true;
    }
};

} // namespace

// ---- component notifications -------------------------------------------------------------------

void WorldImpl::colliderChanged(Collider& c) {
    if (!c.m_pending) {
        c.m_pending = true;
        c.m_pendingAt = m_pendingColliders.size();
        m_pendingColliders.push_back(&c);
    }
}

void WorldImpl::bodyChanged(Rigidbody& b) {
    if (!b.m_pending) {
        b.m_pending = true;
        b.m_pendingAt = m_pendingBodies.size();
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
        m_pendingColliders[c.m_pendingAt] = nullptr; // a scene going away leaves in linear time
        c.m_pending = false;
    }
    if (Actor* a = c.m_actor) {
        if (a->isBody) {
            for (Collider*& slot : a->colliders)
                if (slot == &c)
                    slot = nullptr;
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

void WorldImpl::bodyDestroyed(Rigidbody& b) {
    if (b.m_pending) {
        m_pendingBodies[b.m_pendingAt] = nullptr;
        b.m_pending = false;
    }
    if (b.m_forceQueued) {
        std::erase(m_forced, &b);
        b.m_forceQueued = false;
    }
    while (Actor* rider = b.m_riders) {
        ++m_removalWork;
        unlinkRider(*rider);
        rider->rigidbody = nullptr;
        for (Collider* c : rider->colliders)
            if (c && !c->isDestroying())
                colliderChanged(*c);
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

Actor& WorldImpl::newActor(std::size_t colliders) {
    auto owned = std::make_unique<Actor>();
    Actor& a = *owned;
    a.body.setUserPointer(&a);
    // Room made at load, so a collider switched on later (at a break, or the vehicle's flight
    // collider) joins without the list growing.
    a.colliders.reserve(colliders);
    a.serial = m_nextActorSerial++;
    a.index = m_actors.size();
    m_actors.push_back(std::move(owned));
    return a;
}

void WorldImpl::linkRider(Actor& rider) {
    Rigidbody& rb = *rider.rigidbody;
    rider.prevRider = nullptr;
    rider.nextRider = rb.m_riders;
    if (rb.m_riders)
        rb.m_riders->prevRider = &rider;
    rb.m_riders = &rider;
}

void WorldImpl::unlinkRider(Actor& rider) {
    if (rider.prevRider)
        rider.prevRider->nextRider = rider.nextRider;
    else
        rider.rigidbody->m_riders = rider.nextRider;
    if (rider.nextRider)
        rider.nextRider->prevRider = rider.prevRider;
    rider.prevRider = rider.nextRider = nullptr;
}

void WorldImpl::removeActor(Actor& actor) {
    if (!actor.isBody && actor.rigidbody)
        unlinkRider(actor);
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
    // Whatever stands still may sleep, kinematic bodies and the triggers riding on bodies included:
    // followTransform wakes them when they are moved. A threshold of 0 keeps a body (and what rides
    // on it) awake. A body that was kept awake before (as a kinematic one let go) may sleep again.
    if (actor.rigidbody && actor.rigidbody->sleepThreshold() <= 0.0f)
        actor.body.forceActivationState(DISABLE_DEACTIVATION);
    else if (actor.body.getActivationState() == DISABLE_DEACTIVATION)
        actor.body.forceActivationState(ACTIVE_TAG);
}

void WorldImpl::removeFromWorld(Actor& actor) {
    if (!actor.inWorld) {
        detachJointsOf(actor); // a body held out of the world still holds its joints' links
        return;
    }
    wakeOverlapping(actor); // what rested on it must notice it went
    ++m_structureVersion;
    detachJointsOf(actor);
    // Bullet looks through all pairs for each object it removes; while the scene is cleared, the
    // pairs of everything that goes are dropped in one pass first, so clearing stays linear.
    const std::uint64_t clear = m_scene.clearInProgress();
    if (clear != 0 && clear != m_sweptClear && leaving(actor)) {
        m_sweptClear = clear;
        sweepLeavingPairs();
    }
    if (actor.pairsSwept) {
        actor.pairsSwept = false;
        --m_sweptActors;
    }
    m_removalWork += static_cast<std::uint64_t>(m_world.getPairCache()->getNumOverlappingPairs());
    m_world.removeRigidBody(&actor.body);
    actor.inWorld = false;
}

bool WorldImpl::leaving(const Actor& actor) {
    if (actor.isBody && actor.rigidbody && actor.rigidbody->isDestroying())
        return true;
    for (const Collider* c : actor.colliders)
        if (c && c->isDestroying())
            return true;
    return false;
}

void WorldImpl::sweepLeavingPairs() {
    struct Sweep : btOverlapCallback {
        explicit Sweep(WorldImpl& w) : world(w) {}
        WorldImpl& world;
        void note(Actor* a) {
            if (a && !a->pairsSwept) {
                a->pairsSwept = true;
                ++world.m_sweptActors;
            }
        }
        bool processOverlap(btBroadphasePair& pair) override {
            Actor* a = actorOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
            Actor* b = actorOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
            const bool goes = (a && leaving(*a)) || (b && leaving(*b));
            if (goes) {
                note(a && leaving(*a) ? a : nullptr);
                note(b && leaving(*b) ? b : nullptr);
            }
            return goes;
        }
    };
    Sweep sweep(*this);
    m_removalWork += static_cast<std::uint64_t>(m_world.getPairCache()->getNumOverlappingPairs());
    m_world.getPairCache()->processAllOverlappingPairs(&sweep, &m_dispatcher);
}

void WorldImpl::restoreSwept() {
    // Something marked to go stayed past the clear: put it back so Bullet finds its pairs again.
    for (auto& owned : m_actors) {
        Actor& a = *owned;
        if (!a.pairsSwept)
            continue;
        removeFromWorld(a);
        addToWorld(a);
    }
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
        c.m_shape.reset(); // the cache keeps it for the body until its rebuild
        queueRebuild(*a);
    } else {
        removeActor(*a);
        c.m_shape.reset();
    }
    c.m_actor = nullptr;
    c.m_childIndex = -1;
    c.m_inWorld = false;
}

std::shared_ptr<btCollisionShape> WorldImpl::shapeFor(const Collider& c) {
    const Collider::ShapeKey key = c.shapeKey(lossyScale(c.transform()));
    if (auto it = m_shapes.find(key); it != m_shapes.end())
        return it->second;
    std::shared_ptr<btCollisionShape> shape = makeShape(key);
    m_shapes.emplace(key, shape);
    return shape;
}

void WorldImpl::pruneShapes() {
    if (m_shapes.size() <= m_shapesPruneAt)
        return;
    std::erase_if(m_shapes, [](const auto& entry) { return entry.second.use_count() == 1; });
    m_shapesPruneAt = std::max<std::size_t>(256, 2 * m_shapes.size());
}

void WorldImpl::attachCollider(Collider& c) {
    c.m_shape = shapeFor(c);
    Rigidbody* rb = bodyFor(c);
    c.m_inWorld = true;
    if (rb && !c.isTrigger()) {
        Actor& a = *rb->m_actor;
        // A collider that comes back to its body (a brick let go) takes the place it left: the rebuild
        // drops the empty slots anyway, in the same order, and the list need not grow.
        if (a.colliders.size() == a.colliders.capacity())
            std::erase(a.colliders, nullptr);
        a.colliders.push_back(&c);
        c.m_actor = &a;
        queueRebuild(a);
        return;
    }
    Actor& a = newActor();
    a.colliders.push_back(&c);
    a.transform = &c.transform();
    a.rigidbody = rb;
    if (rb)
        linkRider(a);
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
    a.seenChanges = c.transform().changeCount();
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
        if (sleep <= 0.0f)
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

    applyProperties(rb, actor);
    const btTransform pose = makeTransform(bodyPos, bodyRot);
    actor.body.setWorldTransform(pose);
    actor.body.setInterpolationWorldTransform(pose);
    readPose(bt, actor.lastPosition, actor.lastRotation);
    actor.seenChanges = bt.changeCount(); // bt.position() above read its world matrix
    // A kinematic body that detects nothing can touch nothing and is moved by its transform alone:
    // Bullet need not know it (a piece held in an intact wall) until it detects or falls.
    const bool wasHeldOut = actor.heldOut;
    actor.heldOut = actor.motion == Motion::Kinematic && !actor.detect;
    if (actor.heldOut) {
        actor.awakeBeforeStep = false;
    } else {
        addToWorld(actor);
        if (actor.motion == Motion::Dynamic || wasHeldOut)
            actor.body.activate(true);
        wakeOverlapping(actor);
    }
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

} // namespace eng::physics_detail
