// Inside the physics layer: the Bullet objects behind the components and the world's bookkeeping.
// Not for game code.
// Tested through the physics tests: the poses read only when moved in tests/platform/physics/moved_test.cpp,
// the kinematic bodies held out in tests/platform/physics/sleep_test.cpp, the work of removing objects as a
// scene clears in tests/platform/physics/teardown_test.cpp.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/transform.h"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace eng::physics_detail {

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline btTransform makeTransform(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}
// The size of the object in the world, its parents' scale included.
inline glm::vec3 lossyScale(const Transform& t) {
    const glm::mat4& m = t.localToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// The pose the transform reports, read the same way after each write so equal means untouched.
// A nested transform's world matrix is read here, which its change count needs (see changeCount).
inline void readPose(const Transform& t, glm::vec3& p, glm::quat& q) {
    if (!t.parent()) {
        p = t.localPosition();
        q = t.localRotation();
    } else {
        p = t.position();
        q = t.rotation();
    }
}

enum class Motion { Static, Kinematic, Dynamic };

std::unique_ptr<btCollisionShape> makeShape(const Collider::ShapeKey& key);

// A change count no transform has yet: the pose is read at the next step.
inline constexpr std::uint64_t kUnseen = ~std::uint64_t{0};

// A kinematic body left where it is for this long falls asleep, as a dynamic one at rest does.
inline constexpr float kKinematicSleepDelay = 2.0f;

struct JointSlot;

struct Actor;

// Bullet hands each body that moved in a step to its motion state; the world collects them.
struct ActorMotion : btMotionState {
    explicit ActorMotion(Actor& a) : actor(a) {}
    void getWorldTransform(btTransform& out) const override;
    void setWorldTransform(const btTransform& pose) override;
    Actor& actor;
    std::vector<Actor*>* moved = nullptr;
};

// One Bullet object: a Rigidbody with its compound of colliders, a static collider, or a trigger
// collider (which follows its transform, also when it belongs to a body).
struct Actor {
    Actor() : motionState(*this), body(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, nullptr)) {}
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // Read at every step, kept together ahead of the large Bullet object.
    Transform* transform = nullptr; // the object it follows: the body's, or the collider's
    Motion motion = Motion::Static;
    bool isBody = false;          // a Rigidbody's own actor (not a static or trigger collider)
    bool awakeBeforeStep = false; // as Bullet saw it when it looked for contacts
    std::uint64_t writtenStep = 0;
    float stillTime = 0.0f; // how long a kinematic body or riding trigger has not been moved
    // The pose last exchanged with the transform; a difference means game code moved the object.
    glm::vec3 lastPosition{0.0f};
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The transform's change count when the pose was last exchanged: while it is the same, nothing
    // moved the object and the pose need not be read again.
    std::uint64_t seenChanges = kUnseen;

    ActorMotion motionState;
    btRigidBody body;
    std::unique_ptr<btCompoundShape> compound; // when the colliders do not fit one direct shape
    Rigidbody* rigidbody = nullptr;            // the owner of a body actor, or the body a trigger moves with
    // The other triggers riding on the same body, so a body going away finds its riders at once.
    Actor* prevRider = nullptr;
    Actor* nextRider = nullptr;
    std::vector<Collider*> colliders; // by compound child index; one entry when the shape is direct
    std::vector<JointSlot*> joints;
    bool rebuildQueued = false;
    bool pairsSwept = false; // its broadphase pairs were dropped ahead of its removal
    bool trigger = false;
    bool detect = true;
    bool inWorld = false;
    bool heldOut = false;     // a kinematic body that detects nothing, left out of Bullet's world
    std::size_t index = 0;    // in the world's actor list
    std::uint64_t serial = 0; // never reused, unlike addresses
    glm::vec3 preVelocity{0.0f};
    glm::vec3 preAngularVelocity{0.0f};

    Collider* colliderAt(int childIndex) const {
        if (colliders.size() == 1 && !compound)
            return colliders[0];
        if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= colliders.size())
            return nullptr;
        return colliders[static_cast<std::size_t>(childIndex)];
    }
};

inline Actor* actorOf(const btCollisionObject* object) {
    return static_cast<Actor*>(object->getUserPointer());
}

inline void ActorMotion::getWorldTransform(btTransform& out) const {
    out = actor.body.getWorldTransform();
}

inline void ActorMotion::setWorldTransform(const btTransform&) {
    if (moved)
        moved->push_back(&actor);
}

struct JointSlot {
    ConeTwistJoint* joint = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    Actor* a = nullptr;
    Actor* b = nullptr; // null: tied to the world
    btTransform frameA;
    btTransform frameB;
    bool framesValid = false;
    bool inWorld = false;
    bool pending = false;
};

struct PairKey {
    std::uint64_t a = 0, b = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

// A collider pair in touch, lower scene id first.
struct Pair {
    PairKey key;
    Collider* a = nullptr;
    Collider* b = nullptr;
    const btPersistentManifold* manifold = nullptr; // this step's, for the contact points of an enter
    float distance = 0.0f;                          // deepest point; negative is overlap
    bool trigger = false;
    // The two actors, valid while no Bullet object has left the world since `version`.
    const Actor* actorA = nullptr;
    const Actor* actorB = nullptr;
    std::uint64_t serialA = 0, serialB = 0; // which actors they were, should they be gone
    std::uint64_t version = 0;
};

// Bullet's solver sizes some scratch arrays to the exact need of each step, so debris whose contacts
// grow a few at a time reallocates them at every step that sets a new high. These double ahead of the
// solver, which then finds room; the results do not change.
class RoomySolver final : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debug) override;
};

class WorldImpl {
public:
    WorldImpl(PhysicsWorld& owner, Scene& scene);
    ~WorldImpl();

    // Component notifications.
    void colliderChanged(Collider& c);
    void colliderDestroyed(Collider& c);
    void bodyChanged(Rigidbody& b);
    void bodyDestroyed(Rigidbody& b);
    void bodyForced(Rigidbody& b);
    void bodyPropertiesChanged(Rigidbody& b);
    void jointChanged(ConeTwistJoint& j);
    void jointDestroyed(ConeTwistJoint& j);
    void adoptScene();

    void step(float dt);
    std::optional<RaycastHit> lineCast(const glm::vec3& from, const glm::vec3& to, bool hitTriggers);
    PhysicsStats stats() const;
    btDiscreteDynamicsWorld& dynamics() { return m_world; }
    void applyProperties(Rigidbody& rb, Actor& actor);
    bool busy() const { return m_busy; }
    void flushPending();

    // For the filter callback.
    static bool shouldPair(const Actor& a, const Actor& b);

private:
    Actor& newActor(std::size_t colliders = 1);
    void removeActor(Actor& actor);
    void linkRider(Actor& rider);
    void unlinkRider(Actor& rider);
    void addToWorld(Actor& actor);
    void removeFromWorld(Actor& actor);
    static bool leaving(const Actor& actor);
    void sweepLeavingPairs();
    void restoreSwept();
    void rebuildBody(Actor& actor);
    void attachCollider(Collider& c);
    void detachCollider(Collider& c);
    Rigidbody* bodyFor(const Collider& c) const;
    void markSubtree(GameObject& object);
    void wakeOverlapping(Actor& actor);
    void detachJointsOf(Actor& actor);
    void buildJoint(JointSlot& slot);
    void releaseJoint(JointSlot& slot);
    bool followTransform(Actor& actor);
    void sleepWhenStill(Actor& actor, bool moved, float dt);
    void poseFromTransform(const Actor& actor, glm::vec3& p, glm::quat& q) const;
    void preStep(float dt);
    void followBody(Actor& a);
    void postStep();
    void writeBack(Actor& actor);
    void collectPairs();
    void collectManifold(const btPersistentManifold& manifold, const Actor& a0, const Actor& a1);
    void diffPairs();
    bool resting(Pair& p) const;
    void unpark();
    void deliverTrigger(const Pair& p, bool enter);
    void deliverCollision(const Pair& p);
    void deliverToSide(Collider& self, Collider& other, bool trigger, bool enter, const Collision* collision);
    void deliverToObject(GameObject& object, Collider& other, bool trigger, bool enter,
                         const Collision* collision);
    void dropPairsOf(const Collider& c);
    static void countPair(const Pair& p, int delta);
    void queueRebuild(Actor& actor);
    void applyForces();
    std::shared_ptr<btCollisionShape> shapeFor(const Collider& c);
    void pruneShapes();

    PhysicsWorld& m_owner;
    Scene& m_scene;
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    RoomySolver m_solver;
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } m_filter;
    btDiscreteDynamicsWorld m_world;

    // Every shape in use, by what it is made from. A shape that leaves a body stays here until the next
    // prune, which runs before any collider is detached, so a body never points at a freed shape
    // while it waits for its rebuild.
    std::map<Collider::ShapeKey, std::shared_ptr<btCollisionShape>> m_shapes;
    std::size_t m_shapesPruneAt = 256;
    std::vector<std::unique_ptr<Actor>> m_actors;
    std::vector<std::unique_ptr<JointSlot>> m_joints;
    std::vector<Collider*> m_pendingColliders;
    std::vector<Rigidbody*> m_pendingBodies;
    std::vector<JointSlot*> m_pendingJoints;
    std::vector<Actor*> m_rebuild;
    std::vector<Rigidbody*> m_forced;
    std::vector<Pair> m_current;
    std::vector<Pair> m_touching; // pairs whose enter has been delivered, sorted by key
    // Pairs in touch whose sides both slept when last looked at: left out of the diff until a side
    // that can touch wakes or a Bullet object leaves the world (then each is checked again).
    std::vector<Pair> m_parked;
    std::uint64_t m_parkedVersion = 0;
    bool m_woke = false;             // an actor that can touch something woke since the last diff
    std::size_t m_awakeTouching = 0; // actors that can touch something, awake before this step
    std::size_t m_contactWork = 0;
    std::vector<Pair> m_next;
    std::vector<Pair> m_exits;
    std::vector<Pair> m_enters;
    std::vector<Pair> m_dropped;
    std::vector<std::pair<std::size_t, Actor*>> m_nested;
    std::vector<Actor*> m_moved; // bodies awake before the step or moved by Bullet in it
    std::uint64_t m_stepCount = 0;
    std::vector<ContactPoint> m_contacts;
    std::uint64_t m_structureVersion = 1; // counts Bullet objects leaving the world
    std::uint64_t m_nextActorSerial = 1;
    std::uint64_t m_removalWork = 0;
    std::uint64_t m_sweptClear = 0; // the scene clear whose leaving pairs were dropped at once
    std::size_t m_sweptActors = 0;  // actors still in the world whose pairs were dropped

    bool m_busy = false;
};

} // namespace eng::physics_detail
