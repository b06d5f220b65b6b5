// Our physics layer against raw Bullet with the game's own vehicle: a floor, a wall of 500 bricks
// (behind the vehicle, so the two worlds do not diverge in a crash) and the vehicle prefab just after
// the boost ran out (boosters dropped, the driver's eleven limbs thrown on their joints, flight
// colliders on), stepped side by side in one run. The raw world is a mirror built from the same
// bodies, shapes, masses, damping and joint frames. Reports microseconds per step and the ratio
// ours / raw, with sleeping allowed, everything kept awake, and only the vehicle kept awake.
#include "bench/bench_main.h"
#include "content/vehicle_prefab.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include "raw_world.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 10;
constexpr glm::vec3 kBrick{0.6f, 0.3f, 0.6f};
constexpr float kDt = 0.02f;
constexpr int kSettleSteps = 300; // long enough for a resting wall to fall asleep

btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
btTransform pose(const eng::Transform& t) {
    return btTransform(bt(t.rotation()), bt(t.position()));
}
glm::vec3 worldScale(const eng::Transform& t) {
    glm::vec3 s = t.localScale();
    for (const eng::Transform* p = t.parent(); p; p = p->parent())
        s *= p->localScale();
    return glm::abs(s);
}
float damping(float drag) {
    return drag <= 0.0f ? 0.0f : std::clamp(1.0f - std::pow(1.0f + drag * kDt, -1.0f / kDt), 0.0f, 1.0f);
}

// The game's scene: bricks, the vehicle, then the moment after the boost.
class OurScene {
public:
    // 0: everything may sleep; 1: everything kept awake; 2: the wall may sleep, the vehicle is kept
    // awake (so both worlds have the same bodies awake, however the tumbling went).
    explicit OurScene(int mode) {
        const bool awake = mode == 1;
        eng::Scene& s = engine.scene();
        eng::GameObject& floor = s.createObject("floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<eng::BoxCollider>().setSize({200, 1, 400});
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                eng::GameObject& brick = s.createObject("brick");
                brick.transform().setPosition(
                    {(c - kColumns / 2) * (kBrick.x + 0.01f), kBrick.y * (0.5f + r), -40.0f});
                brick.addComponent<eng::BoxCollider>().setSize(kBrick);
                eng::Rigidbody& body = brick.addComponent<eng::Rigidbody>();
                if (awake)
                    body.setSleepThreshold(0.0f);
            }
        parts = *content::buildVehicle(s, {0.0f, content::kVehicleRideHeight, -10.0f});
        engine.runFrame(kDt); // the vehicle docks its boosters and seats its driver
        game::Ufo& ufo = *parts.ufo;
        ufo.StartAcceleration();
        ufo.SetFly();
        for (eng::BoxCollider* box : ufo.m_BodyCollider)
            box->setEnabled(true);
        ufo.m_MainStartCollider->setEnabled(false);
        parts.body->setConstraints(eng::FreezeNone);
        parts.body->setVelocity({0.0f, 4.0f, 18.0f});
        ufo.BoosterUndock();
        ufo.ReleaseRagDol();
        for (const auto& o : s.objects())
            if (eng::Rigidbody* b = o->getComponent<eng::Rigidbody>(); b && mode != 0 && o->name() != "brick")
                b->setSleepThreshold(0.0f);
        engine.runFrame(kDt); // the changes reach the world
    }
    void step() { physics.onFixedStep(engine, kDt); }

    eng::Engine engine;
    eng::PhysicsWorld physics{engine};
    content::VehicleParts parts;
};

// Raw Bullet holding a copy of every body, shape and joint of our scene, as one would write it by hand.
class RawScene {
public:
    explicit RawScene(const OurScene& ours)
        : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        m_world.setForceUpdateAllAabbs(false);
        const eng::Scene& s = const_cast<OurScene&>(ours).engine.scene();
        std::map<const eng::Rigidbody*, btRigidBody*> mirror;
        for (const auto& o : s.objects()) {
            if (o->isDestroying() || !o->activeInHierarchy())
                continue;
            const eng::Rigidbody* rb = o->getComponent<eng::Rigidbody>();
            if (rb)
                mirror[rb] = addBody(*o, rb);
            else if (!o->getComponentInParent<eng::Rigidbody>() && o->getComponent<eng::Collider>())
                addBody(*o, nullptr); // static
        }
        for (const auto& o : s.objects()) {
            const eng::ConeTwistJoint* j = o->getComponent<eng::ConeTwistJoint>();
            const eng::Rigidbody* a = o->getComponent<eng::Rigidbody>();
            if (!j || !a || !j->connectedBody() || !mirror.count(a) || !mirror.count(j->connectedBody()))
                continue;
            btRigidBody* ba = mirror[a];
            btRigidBody* bb = mirror[j->connectedBody()];
            const glm::vec3 x = glm::normalize(j->axis());
            glm::vec3 y = glm::normalize(j->swingAxis() - glm::dot(j->swingAxis(), x) * x);
            const glm::vec3 z = glm::cross(x, y);
            const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
            const btTransform frameA(basis, bt(j->anchor()));
            const btTransform frameB = bb->getWorldTransform().inverse() * (ba->getWorldTransform() * frameA);
            m_joints.push_back(std::make_unique<btConeTwistConstraint>(*ba, *bb, frameA, frameB));
            m_joints.back()->setLimit(glm::radians(j->swingLimit2()), glm::radians(j->swingLimit1()),
                                      glm::radians(j->twistLimit()));
            m_world.addConstraint(m_joints.back().get(), !j->enableCollision());
        }
    }
    ~RawScene() {
        for (auto& j : m_joints)
            m_world.removeConstraint(j.get());
        for (auto& b : m_bodies)
            m_world.removeRigidBody(b.get());
    }
    void step() { m_world.stepSimulation(kDt, 0, kDt); }
    std::size_t awakeBodies() const {
        return static_cast<std::size_t>(std::count_if(m_bodies.begin(), m_bodies.end(), [](const auto& b) {
            return !b->isStaticOrKinematicObject() && b->isActive();
        }));
    }
    std::size_t contactManifolds() { return static_cast<std::size_t>(m_dispatcher.getNumManifolds()); }

private:
    // The shapes of the colliders that join `rb` (on its object and on children without a body).
    void collect(const eng::GameObject& o, const eng::Transform& bodyT, btCompoundShape& compound, bool top) {
        if (!o.activeInHierarchy() || (!top && o.getComponent<eng::Rigidbody>()))
            return;
        for (const auto& c : o.components()) {
            const auto* collider = dynamic_cast<const eng::Collider*>(c.get());
            // Sensors push nothing; a hand-written world would leave them out of the bodies' shapes.
            if (!collider || !collider->enabled() || collider->isDestroying() || collider->isTrigger())
                continue;
            const glm::vec3 scale = worldScale(o.transform());
            std::unique_ptr<btCollisionShape> shape;
            if (auto* box = dynamic_cast<const eng::BoxCollider*>(collider))
                shape = std::make_unique<btBoxShape>(bt(box->size() * scale * 0.5f));
            else if (auto* sphere = dynamic_cast<const eng::SphereCollider*>(collider))
                shape =
                    std::make_unique<btSphereShape>(sphere->radius() * std::max({scale.x, scale.y, scale.z}));
            else if (auto* capsule = dynamic_cast<const eng::CapsuleCollider*>(collider)) {
                const float r = capsule->radius(), h = std::max(capsule->height() - 2.0f * r, 0.0f);
                switch (capsule->direction()) {
                case eng::Axis::X:
                    shape = std::make_unique<btCapsuleShapeX>(r, h);
                    break;
                case eng::Axis::Y:
                    shape = std::make_unique<btCapsuleShape>(r, h);
                    break;
                case eng::Axis::Z:
                    shape = std::make_unique<btCapsuleShapeZ>(r, h);
                    break;
                }
            }
            if (!shape)
                continue;
            btTransform local = pose(bodyT).inverse() * pose(o.transform());
            local.setOrigin(local.getOrigin() + local.getBasis() * bt(collider->center() * scale));
            compound.addChildShape(local, shape.get());
            m_shapes.push_back(std::move(shape));
        }
        for (const eng::Transform* child : o.transform().children())
            collect(child->gameObject(), bodyT, compound, false);
    }

    btRigidBody* addBody(const eng::GameObject& o, const eng::Rigidbody* rb) {
        auto compound = std::make_unique<btCompoundShape>();
        collect(o, o.transform(), *compound, true);
        // One centred collider is used directly, as our layer does; only several make a compound.
        btCollisionShape* shape = compound.get();
        if (compound->getNumChildShapes() == 1 &&
            compound->getChildTransform(0) == btTransform::getIdentity())
            shape = compound->getChildShape(0);
        m_compounds.push_back(std::move(compound));
        const bool dynamic = rb && !rb->isKinematic();
        const float mass = dynamic ? rb->mass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (dynamic)
            shape->calculateLocalInertia(mass, inertia);
        m_states.push_back(std::make_unique<btDefaultMotionState>(pose(o.transform())));
        m_bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, m_states.back().get(), shape, inertia)));
        btRigidBody* body = m_bodies.back().get();
        if (rb) {
            body->setDamping(damping(rb->drag()), damping(rb->angularDrag()));
            body->setLinearVelocity(bt(rb->velocity()));
            body->setAngularVelocity(bt(rb->angularVelocity()));
            if (rb->isKinematic())
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            if (rb->isKinematic() || rb->sleepThreshold() <= 0.0f)
                body->setActivationState(DISABLE_DEACTIVATION);
            else
                body->setSleepingThresholds(rb->sleepThreshold(), rb->sleepThreshold());
        }
        m_world.addRigidBody(body);
        return body;
    }

    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btCompoundShape>> m_compounds;
    std::vector<std::unique_ptr<btDefaultMotionState>> m_states;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<btConeTwistConstraint>> m_joints;
};

// Both worlds stepped in turn within one loop, so machine noise hits both alike. Each is built, then
// settled for six seconds of landing and tumbling, then measured.
void BM_VehicleAndWall(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    OurScene ours(mode);
    RawScene raw(ours);
    for (int i = 0; i < kSettleSteps; ++i) {
        raw.step();
        ours.step();
    }
    bench::timePairedSteps(state, raw, ours);
    const eng::PhysicsStats stats = ours.physics.stats();
    state.counters["bodies"] = static_cast<double>(stats.bodies);
    state.counters["awake_bodies"] = static_cast<double>(stats.awakeBodies);
    state.counters["raw_awake"] = static_cast<double>(raw.awakeBodies());
    state.counters["pairs"] = static_cast<double>(stats.contactPairs);
    state.counters["raw_manifolds"] = static_cast<double>(raw.contactManifolds());
    state.SetLabel(mode == 0 ? "sleeping allowed" : mode == 1 ? "all awake" : "wall asleep, vehicle awake");
}
BENCHMARK(BM_VehicleAndWall)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    int steps = 0, mode = 0;
    if (bench::stepsRequested(argc, argv, steps, mode)) {
        OurScene ours(mode);
        RawScene raw(ours);
        for (int i = 0; i < kSettleSteps; ++i) {
            raw.step();
            ours.step();
        }
        bench::countedSteps(raw, ours, steps);
        std::printf("%d steps, %zu bodies awake (raw %zu)\n", steps, ours.physics.stats().awakeBodies,
                    raw.awakeBodies());
        return 0;
    }
    return bench::runGoogleBenchmarks(argc, argv);
}
