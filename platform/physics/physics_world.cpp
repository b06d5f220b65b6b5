// The physics world: the Bullet objects it owns, one step with the transform exchange around it, and
// line casts.
#include "platform/physics/physics_world.h"

#include "platform/log/log.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

// Bullet makes and frees small arrays whenever a pair of shapes starts or stops touching (a compound's
// child algorithms, for one). Blocks up to 256 bytes are kept on free lists by size, so play that
// keeps meeting new pairs reuses them instead of going to the heap each time.
class SmallBlocks {
public:
    void* allocate(std::size_t size) {
        // The size class is chosen with the header included. A request for 100 bytes needs 116 and
        // takes a 128-byte block; 256 needs 272 and just fits the last class; 257 fits none and
        // goes to the source directly.
        const std::size_t want = size + kHeader;
        std::size_t cls = 0;
        while (cls < kClasses && kSizes[cls] < want)
            ++cls;
        std::lock_guard lock(m_mutex);
        Block* block = nullptr;
        if (cls < kClasses) {
            if (!m_free[cls] && !refill(cls, kRefill))
                return nullptr;
            block = m_free[cls];
            m_free[cls] = block->next;
        } else {
            block = static_cast<Block*>(m_allocate(want));
            if (!block)
                return nullptr;
        }
        // Written after the block has left its list, because cls and next share the same storage.
        // Oversized blocks get kClasses here, which is how release() recognises them.
        block->cls = cls;
        return reinterpret_cast<char*>(block) + kHeader;
    }
    void release(void* p) {
        if (!p)
            return;
        // The pointer must have come from allocate(): the class is read from the header just in
        // front of it.
        auto* block = reinterpret_cast<Block*>(static_cast<char*>(p) - kHeader);
        const std::size_t cls = block->cls;
        if (cls >= kClasses) {
            // This asks of the function given to setSource that std::free can take back what it
            // hands out.
            std::free(block);
            return;
        }
        std::lock_guard lock(m_mutex);
        block->next = m_free[cls];
        m_free[cls] = block;
    }
    // Blocks for a first run's pairs come at once, so even its frames rarely need more.
    void setSource(void* (*allocate)(std::size_t)) {
        m_allocate = allocate;
        std::lock_guard lock(m_mutex);
        // Lists that still hold blocks are left alone, so setting the source again does not stock
        // them twice. A refill that fails here is tried again by allocate().
        for (std::size_t cls = 0; cls < kClasses; ++cls)
            if (!m_free[cls])
                refill(cls, kFirstFill);
    }

private:
    // One word serves both states: the class number while Bullet holds the block, the link while
    // it waits on a free list.
    union Block {
        std::size_t cls; // while in use
        Block* next;     // while free
    };
    static constexpr std::size_t kHeader = 16; // keeps the block as aligned as malloc's
    static constexpr std::size_t kClasses = 4;
    static constexpr std::array<std::size_t, kClasses> kSizes{64, 128, 192, 272};
    // One block of each class comes to 64 + 128 + 192 + 272 = 656 bytes, and 1024 of each to
    // 671,744.
    static constexpr std::size_t kFirstFill = 1024; // about 650 KB in all
    static constexpr std::size_t kRefill = 256;

    // Carves one allocation into blocks, which stay on the free lists for good.
    bool refill(std::size_t cls, std::size_t count) {
        // The caller holds m_mutex. If the source gives nothing, the list stays as it was and the
        // caller gets false.
        char* chunk = static_cast<char*>(m_allocate(kSizes[cls] * count));
        if (!chunk)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            auto* block = reinterpret_cast<Block*>(chunk + i * kSizes[cls]);
            block->next = m_free[cls];
            m_free[cls] = block;
        }
        return true;
    }

    std::mutex m_mutex;
    std::array<Block*, kClasses> m_free{};
    void* (*m_allocate)(std::size_t) = nullptr;
};

SmallBlocks& smallBlocks() {
    static SmallBlocks* blocks = new SmallBlocks; // outlives every world, and Bullet's statics
    return *blocks;
}
void* physicsAllocate(std::size_t size) {
    return smallBlocks().allocate(size);
}
void physicsFree(void* p) {
    smallBlocks().release(p);
}

} // namespace

// Memory must be freed through the same pair of functions that allocated it, since release()
// expects a header in front of the block. Switch allocators while Bullet holds no memory from the
// previous pair.
void setPhysicsAllocator(void* (*allocate)(std::size_t size)) {
    if (!allocate) {
        btAlignedAllocSetCustom(nullptr, nullptr);
        return;
    }
    // The source must be in place before Bullet is pointed at physicsAllocate, which would
    // otherwise call a null function on its first refill.
    smallBlocks().setSource(allocate);
    btAlignedAllocSetCustom(&physicsAllocate, &physicsFree);
}

namespace physics_detail {

namespace {
// Grows to at least double, so a need that creeps up step by step reallocates rarely: capacity
// 2048 with a need of 2100 becomes 4096, while a need of 5000 gets exactly 5000. The array's size
// and contents do not change.
template <class Array> void makeRoom(Array& array, int need) {
    if (array.capacity() < need)
        array.reserve(std::max(need, 2 * array.capacity()));
}
} // namespace

btScalar RoomySolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                   btPersistentManifold** manifolds, int numManifolds,
                                                   btTypedConstraint** constraints, int numConstraints,
                                                   const btContactSolverInfo& info, btIDebugDraw* debug) {
    // At most four points a manifold, two friction directions a point and six rows a joint.
    // The first room is what a few broken walls need at once.
    const int points = std::max(4 * numManifolds, 2048);
    // With 100 manifolds the floor of 2048 points holds; with 600 there is room for 2400 points
    // and 4800 friction order entries.
    makeRoom(m_tmpSolverBodyPool, std::max(numBodies + 1, 512));
    makeRoom(m_tmpSolverContactConstraintPool, points);
    makeRoom(m_tmpSolverContactFrictionConstraintPool, points);
    makeRoom(m_orderTmpConstraintPool, points);
    makeRoom(m_orderFrictionConstraintPool, 2 * points);
    makeRoom(m_tmpConstraintSizesPool, std::max(numConstraints, 64));
    makeRoom(m_tmpSolverNonContactConstraintPool, 6 * std::max(numConstraints, 64));
    makeRoom(m_orderNonContactConstraintPool, 6 * std::max(numConstraints, 64));
    // The base class does all the solving and sets the array sizes itself, so it must run after
    // the room is made.
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debug);
}

namespace {
constexpr std::size_t kPairsReserved = 2048;
constexpr std::size_t kBodiesReserved = 1024;
} // namespace

bool WorldImpl::shouldPair(const Actor& a, const Actor& b) {
    // The null test matters: two colliders without a body both have a null rigidbody and would
    // otherwise count as parts of the same one.
    if (a.rigidbody && a.rigidbody == b.rigidbody)
        return false; // one body's own colliders and triggers
    if (!a.detect || !b.detect || a.colliders.empty() || b.colliders.empty())
        return false;
    if (a.motion == Motion::Dynamic || b.motion == Motion::Dynamic)
        return true;
    // Kinematic and static volumes only meet through a trigger.
    return (a.trigger || b.trigger) && !(a.motion == Motion::Static && b.motion == Motion::Static);
}

// Bullet asks this when two bounds begin to overlap, before the pair enters its cache. A pair
// already cached is not asked about again, so a change to what shouldPair reads does not by itself
// remove it.
bool WorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Actor* a = actorOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Actor* b = actorOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return a && b && shouldPair(*a, *b);
}

WorldImpl::WorldImpl(PhysicsWorld& owner, Scene& scene)
    : m_owner(owner), m_scene(scene), m_dispatcher(&m_config),
      m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
    m_world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // The world keeps a plain pointer to the filter. m_filter is declared before m_world and
    // therefore outlives it.
    m_world.getPairCache()->setOverlapFilterCallback(&m_filter);
    // Sleeping bodies do not move, and static colliders update their bounds when they are moved
    // (followTransform), so only awake objects need new bounds each step.
    m_world.setForceUpdateAllAabbs(false);
    // The step's working lists start at the size of a run with a broken wall or two, so the first
    // crash does not grow them frame after frame; they keep what they reach.
    for (auto* pairs : {&m_current, &m_touching, &m_next, &m_parked})
        pairs->reserve(kPairsReserved);
    for (auto* pairs : {&m_exits, &m_enters, &m_dropped})
        pairs->reserve(kPairsReserved / 4);
    m_moved.reserve(kBodiesReserved);
    m_nested.reserve(kBodiesReserved / 4);
    m_forced.reserve(kBodiesReserved / 4);
    m_contacts.reserve(16);
}

WorldImpl::~WorldImpl() {
    // Components outlive the world in some orders of shutdown: leave them detached and consistent.
    for (auto& slot : m_joints) {
        // Joints go first, while the bodies their constraints refer to still exist.
        releaseJoint(*slot);
        slot->joint->m_slot = nullptr;
    }
    for (auto& actor : m_actors) {
        if (!actor->isBody && actor->rigidbody)
            actor->rigidbody->m_riders = nullptr;
        for (Collider* c : actor->colliders) {
            if (!c)
                continue;
            c->m_actor = nullptr;
            c->m_childIndex = -1;
            c->m_inWorld = false;
        }
        if (actor->isBody && actor->rigidbody) {
            Rigidbody& rb = *actor->rigidbody;
            // The velocities go back to the component, where flushPending of a later world picks
            // them up for its new body.
            rb.m_velocity = toGlm(actor->body.getLinearVelocity());
            rb.m_angularVelocity = toGlm(actor->body.getAngularVelocity());
            rb.m_actor = nullptr;
        }
        if (actor->inWorld)
            m_world.removeRigidBody(&actor->body);
    }
    for (Collider* c : m_pendingColliders)
        if (c)
            c->m_pending = false;
    for (Rigidbody* b : m_pendingBodies)
        if (b)
            b->m_pending = false;
    for (Rigidbody* b : m_forced)
        b->m_forceQueued = false;
    // These counts belong to this world's pairs. A later world starts without pairs, so its
    // colliders must start from zero.
    for (const auto* pairs : {&m_touching, &m_parked})
        for (const Pair& p : *pairs)
            p.a->m_touchingPairs = p.b->m_touchingPairs = 0;
    m_actors.clear();
}

// Reports the active components that were there before the world. A joint enabled while no world
// was provided, for one, had nobody to notify; inactive ones are passed over until they are
// enabled.
void WorldImpl::adoptScene() {
    for (const auto& object : m_scene.objects()) {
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

// ---- the step ----------------------------------------------------------------------------------

void WorldImpl::flushPending() {
    if (m_sweptActors != 0)
        restoreSwept();
    pruneShapes(); // before anything leaves a body (see m_shapes)
    if (m_pendingBodies.empty() && m_pendingColliders.empty() && m_rebuild.empty() && m_pendingJoints.empty())
        return;
    // The order of the passes matters: bodies get their actors first, colliders are then attached,
    // bodies are rebuilt from the colliders they ended up with, and joints come last because they
    // need both bodies in place. The loops go by index, which stays valid if a call inside appends
    // to the list.
    for (std::size_t i = 0; i < m_pendingBodies.size(); ++i) {
        if (!m_pendingBodies[i])
            continue; // destroyed while it waited
        Rigidbody& rb = *m_pendingBodies[i];
        rb.m_pending = false;
        const bool want = rb.isActiveAndEnabled();
        if (want && !rb.m_actor) {
            Actor& a = newActor(4);
            a.isBody = true;
            a.rigidbody = &rb;
            a.transform = &rb.transform();
            rb.m_actor = &a;
            a.body.setLinearVelocity(toBt(rb.m_velocity));
            a.body.setAngularVelocity(toBt(rb.m_angularVelocity));
            // Forces given while the body had no actor are still stored in the component, so it is
            // queued for applyForces now.
            if (rb.m_force != glm::vec3(0.0f) || rb.m_torque != glm::vec3(0.0f) ||
                rb.m_deltaVelocity != glm::vec3(0.0f) || rb.m_angularImpulse != glm::vec3(0.0f) ||
                rb.m_deltaAngularVelocity != glm::vec3(0.0f))
                bodyForced(rb);
            queueRebuild(a);
        } else if (!want && rb.m_actor) {
            Actor& a = *rb.m_actor;
            // Switching a body off keeps its velocity in the component, so it moves on at that
            // speed when it is enabled again.
            rb.m_velocity = toGlm(a.body.getLinearVelocity());
            rb.m_angularVelocity = toGlm(a.body.getAngularVelocity());
            for (Collider* c : a.colliders) {
                if (!c)
                    continue;
                // The colliders are cut loose before their actor is removed, so none keeps a
                // pointer to it, and are reported as changed so that the collider pass can place
                // them anew.
                c->m_actor = nullptr;
                c->m_childIndex = -1;
                c->m_inWorld = false;
                c->m_shape.reset();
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
        if (!m_pendingColliders[i])
            continue;
        Collider& c = *m_pendingColliders[i];
        c.m_pending = false;
        // Detaching comes first in every case: a collider that was disabled ends here, and one
        // that changed is attached again from its current settings.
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
        // Force and torque act over the coming step, while the angular impulse and the velocity
        // changes take effect at once.
        rb->m_forceQueued = false;
        Actor* a = rb->m_actor;
        if (a && a->motion == Motion::Dynamic) {
            btRigidBody& body = a->body;
            body.applyCentralForce(toBt(rb->m_force));
            body.applyTorque(toBt(rb->m_torque));
            body.applyTorqueImpulse(toBt(rb->m_angularImpulse));
            // The velocity change ignores mass but respects frozen axes: with a linear factor of
            // (1, 0, 1), a change of (2, 3, 0) adds (2, 0, 0).
            body.setLinearVelocity(body.getLinearVelocity() +
                                   toBt(rb->m_deltaVelocity) * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() +
                                    toBt(rb->m_deltaAngularVelocity) * body.getAngularFactor());
            body.activate(true);
        }
        // Cleared even without a dynamic actor, so pushes on a kinematic or disabled body are lost
        // instead of piling up for the moment it turns dynamic.
        rb->m_force = rb->m_torque = rb->m_deltaVelocity = rb->m_angularImpulse = rb->m_deltaAngularVelocity =
            glm::vec3(0.0f);
    }
    m_forced.clear();
}

bool WorldImpl::followTransform(Actor& actor) {
    const Transform& t = *actor.transform;
    // Moves an actor that is driven by its transform and returns true if Bullet's object was
    // really placed anew. An unchanged count answers most calls without reading the pose.
    if (t.changeCount() == actor.seenChanges)
        return false;
    glm::vec3 p;
    glm::quat q;
    poseFromTransform(actor, p, q); // reads the world matrix, so the count below holds
    actor.seenChanges = t.changeCount();
    if (p == actor.lastPosition && q == actor.lastRotation)
        return false;
    // Stored before the finite check, as is the change count. A bad pose is thus reported once and
    // not again at each step until the transform changes.
    actor.lastPosition = p;
    actor.lastRotation = q;
    if (!finite(p) || !std::isfinite(q.w)) {
        log::warn("physics: '{}' was moved to a non-finite pose; its collider stays where it was",
                  actor.colliders.empty() ? std::string("?") : actor.colliders[0]->gameObject().name());
        return false;
    }
    const btTransform pose = makeTransform(p, q);
    // A trigger riding on a body has a rigidbody and is handled as a moving object, not as part of
    // the fixed scenery.
    const bool isStatic = actor.motion == Motion::Static && !actor.rigidbody;
    if (isStatic)
        wakeOverlapping(actor); // what it leaves behind must notice it went
    actor.body.setWorldTransform(pose);
    if (!isStatic)
        actor.body.activate(true); // a kinematic body or riding trigger asleep wakes when moved
    if (isStatic) {
        actor.body.setInterpolationWorldTransform(pose);
        // Bounds of sleeping and static objects are not refreshed by the step, so it is done here.
        // The second wake must follow it to find the bodies at the new place: one call wakes the
        // box that lay on a removed shelf, the other the box the shelf was pushed into.
        m_world.updateSingleAabb(&actor.body);
        wakeOverlapping(actor);
    }
    return true;
}

void WorldImpl::sleepWhenStill(Actor& actor, bool moved, float dt) {
    // Bullet counts kinematic objects as static for sleeping and never lets them sleep by itself.
    if (moved) {
        actor.stillTime = 0.0f;
        return;
    }
    btRigidBody& body = actor.body;
    if (!body.isActive() || body.getActivationState() == DISABLE_DEACTIVATION)
        return;
    // With steps of 0.02 s, the delay of 2 s is reached after about 100 steps without a move.
    actor.stillTime += dt;
    // One that detects no collisions has nothing to look for around it: it sleeps at once.
    if (!actor.detect || actor.stillTime >= kKinematicSleepDelay) {
        actor.stillTime = 0.0f; // woken later, it looks around for as long again
        // deliverCollision reads a kinematic body's velocity straight from Bullet, so one that
        // sleeps must not keep the speed of its last move.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(ISLAND_SLEEPING);
    }
}

void WorldImpl::preStep(float dt) {
    // Pending changes come first so that the actors exist, then forces, so that a body they wake
    // already counts as awake in the loop below.
    flushPending();
    applyForces();
    m_moved.clear();
    m_awakeTouching = 0;
    for (auto& owned : m_actors) {
        Actor& a = *owned;
        if (a.heldOut)
            continue; // it joins at its pose of the moment it is let go
        // Still the value of the previous step here; comparing it with the new one shows which
        // actors have just woken.
        const bool wasAwake = a.awakeBeforeStep;
        if (!a.isBody || a.motion != Motion::Dynamic) {
            const bool moved = followTransform(a);
            if (a.rigidbody)
                sleepWhenStill(a, moved, dt);
            // Read after the two calls above, since a move wakes the actor and a long rest puts it
            // to sleep.
            a.awakeBeforeStep = a.body.isActive();
        } else {
            const Transform& t = *a.transform;
            if (t.changeCount() != a.seenChanges)
                followBody(a);
            btRigidBody& body = a.body;
            a.awakeBeforeStep = body.isActive();
            if (a.awakeBeforeStep) {
                m_moved.push_back(&a); // written back even if it falls asleep in this step
                // Kept from before the solver runs, because the step already contains the bounce.
                // Collision callbacks compute the speed of the impact from these.
                a.preVelocity = toGlm(body.getLinearVelocity());
                a.preAngularVelocity = toGlm(body.getAngularVelocity());
            } else if (wasAwake) {
                a.preVelocity = a.preAngularVelocity = glm::vec3(0.0f);
            }
        }
        if (a.awakeBeforeStep && a.detect && !a.colliders.empty()) {
            // When this count ends at zero, collectPairs returns without looking at a single
            // manifold.
            ++m_awakeTouching;
            if (!wasAwake)
                m_woke = true; // its parked pairs may change now: the diff looks at them again
        }
    }
}

void WorldImpl::followBody(Actor& a) {
    btRigidBody& body = a.body;
    const Transform& t = *a.transform;
    glm::vec3 p;
    glm::quat q;
    readPose(t, p, q);
    a.seenChanges = t.changeCount();
    // The transform was touched but ended in the same pose, so a sleeping body is not woken for
    // it.
    if (p == a.lastPosition && q == a.lastRotation)
        return;
    if (finite(p) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) {
        // Game code moved the object: the body jumps there and keeps its velocity.
        const btTransform pose = makeTransform(t.position(), t.rotation());
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
        a.lastPosition = p;
        a.lastRotation = q;
    } else {
        log::warn("physics: '{}' was moved to a non-finite pose; put back", t.gameObject().name());
        // Bullet's body still has its last good pose. The transform is set from it and then read
        // back, so the correction is not taken for a move by game code at the next step.
        a.transform->setPosition(toGlm(body.getWorldTransform().getOrigin()));
        a.transform->setRotation(toGlm(body.getWorldTransform().getRotation()));
        readPose(t, a.lastPosition, a.lastRotation);
        a.seenChanges = t.changeCount();
    }
}

void WorldImpl::writeBack(Actor& a) {
    btRigidBody& body = a.body;
    const btTransform& w = body.getWorldTransform();
    const glm::vec3 p = toGlm(w.getOrigin());
    const glm::quat q = toGlm(w.getRotation());
    Transform& t = *a.transform;
    // Checked before the transform is written, which therefore still holds the pose from before
    // this step and can serve as the one to return to.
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
    // Read back instead of storing p and q: a nested transform may return slightly different
    // numbers after its conversion to local space, and the next step would take the difference for
    // a move.
    readPose(t, a.lastPosition, a.lastRotation);
    a.seenChanges = t.changeCount();
}

void WorldImpl::postStep() {
    ++m_stepCount;
    m_nested.clear();
    for (Actor* a : m_moved) {
        // An awake body that moved is listed twice, once by preStep and once by its motion state.
        // The step number lets it be written once.
        if (a->writtenStep == m_stepCount || !a->isBody || a->motion != Motion::Dynamic)
            continue;
        a->writtenStep = m_stepCount;
        const Transform* parent = a->transform->parent();
        if (!parent) {
            writeBack(*a);
            continue;
        }
        // Depth counts the ancestors: a body right under a root object has 1, and one nested
        // inside that body has 2.
        std::size_t depth = 1;
        for (; parent->parent(); parent = parent->parent())
            ++depth;
        m_nested.emplace_back(depth, a);
    }
    // A body nested under another (the limbs of a rag-doll) is written after its ancestors, so
    // moving a parent does not carry an already placed child away.
    std::sort(m_nested.begin(), m_nested.end(), [](const auto& x, const auto& y) {
        // Bodies of equal depth go by their index, so the order does not hang on how the sort
        // treats ties.
        return x.first < y.first || (x.first == y.first && x.second->index < y.second->index);
    });
    for (auto& [depth, a] : m_nested)
        writeBack(*a);
    m_moved.clear();
}

// The pairs are compared after the poses are written back, so callbacks see every object where
// this step left it.
void WorldImpl::step(float dt) {
    preStep(dt);
    // With zero substeps Bullet advances by exactly dt in one go, without splitting the time or
    // interpolating poses. The fixed pace must come from the caller.
    m_world.stepSimulation(dt, 0, dt);
    postStep();
    collectPairs();
    diffPairs();
}

// ---- queries -----------------------------------------------------------------------------------

std::optional<RaycastHit> WorldImpl::lineCast(const glm::vec3& from, const glm::vec3& to, bool hitTriggers) {
    if (!finite(from) || !finite(to)) {
        log::warn("physics: line cast with a non-finite end point ignored");
        return std::nullopt;
    }
    if (from == to)
        return std::nullopt;
    // During callbacks the pair lists are being walked and flushing could pull colliders from
    // under them. A cast made there sees the world without the changes still waiting.
    if (!m_busy)
        flushPending();

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool triggers = false;
        int child = -1;
        // Takes the place of Bullet's group and mask test. Triggers take part on request, and
        // actors without colliders or detection are passed through.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Actor* a = actorOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return a && a->detect && !a->colliders.empty() && (triggers || !a->trigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound this is the index of the child that was hit. Bullet reports a hit
            // when it is nearer than the one before, so the last index belongs to the final
            // result. A direct shape gives -1, which colliderAt ignores.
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
        // A trigger that is not static, such as one riding on a moving body, appears in neither
        // count.
        if (a->isBody) {
            ++s.bodies;
            s.heldOut += a->heldOut ? 1 : 0;
            if (a->motion == Motion::Dynamic && a->body.isActive())
                ++s.awakeBodies;
        } else if (a->motion == Motion::Static) {
            ++s.staticColliders;
        }
    }
    // Parked pairs are still in touch and merely left out of the comparison, so they count as
    // well.
    s.contactPairs = m_touching.size() + m_parked.size();
    s.contactWork = m_contactWork;
    s.removalWork = m_removalWork;
    return s;
}

} // namespace physics_detail

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : m_engine(engine), m_scene(engineScene(engine)),
      m_impl(std::make_unique<physics_detail::WorldImpl>(*this, m_scene)) {
    addEngineSystem(engine, *this);
    // The service must be known before adoptScene runs, and components enabled from here on can
    // find the world themselves.
    m_scene.services().provide(this);
    m_impl->adoptScene();
}

PhysicsWorld::~PhysicsWorld() {
    // The world leaves the engine and the scene's services first. m_impl is destroyed after this
    // body, when components looking for the service no longer find it.
    removeEngineSystem(m_engine, *this);
    m_scene.services().withdraw(this);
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
