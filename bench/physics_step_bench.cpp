// Our physics layer against raw Bullet, stepping the same scene in the same run: a floor, a wall of
// 500 bricks and a few bodies standing in for the vehicle (a compound car body, two kinematic
// boosters), with the bricks asleep or kept awake. Reports microseconds per step and the ratio.
#include "bench/bench_main.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include "raw_world.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Builds the same bodies twice, once as Bullet rigid bodies and once as engine objects with
// components, and times one physics step of each. Both scenes take their brick layout from one
// function and share a constructor flag and a step() method, so the templates settle and time
// either of them. A scene has to be settled before it is measured, otherwise the first steps would
// include the car dropping and the wall coming to rest. The program either steps both scenes a
// requested number of times or hands over to the benchmark library.
constexpr int kColumns = 50;
constexpr int kRows = 10;
// Full edge lengths: setSize() takes them as they are, while btBoxShape wants half extents, hence
// the factor 0.5 in the raw scene.
constexpr float kBrick[3] = {0.6f, 0.3f, 0.6f};
constexpr float kDt = 0.02f;
constexpr int kSettleSteps = 300; // long enough for a resting wall to fall asleep

// Columns are centred by integer division and spaced 0.61 apart, so column 0 is at x = -15.25 and
// column 49 at 14.64; the 0.01 gap keeps neighbours from touching. Row 0 has its centre at y =
// 0.15 and so rests on the floor's top at y = 0, and each row sits directly on the one below.
glm::vec3 brickPosition(int column, int row) {
    return {(column - kColumns / 2) * (kBrick[0] + 0.01f), kBrick[1] * 0.5f + row * kBrick[1], 10.0f};
}

// Raw Bullet, written the way one would without our layer, with the world settings ours uses.
class RawScene {
public:
    explicit RawScene(bool awake)
        : m_floorShape(btVector3(100, 0.5f, 100)),
          m_brickShape(btVector3(kBrick[0], kBrick[1], kBrick[2]) * 0.5f),
          m_carPart(btVector3(1.0f, 0.4f, 2.0f)), m_boosterShape(btVector3(0.2f, 0.2f, 0.6f)) {
        add(&m_floorShape, 0.0f, btVector3(0, -0.5f, 0));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const glm::vec3 p = brickPosition(c, r);
                // All 500 bodies point to the one m_brickShape, which must therefore stay a member
                // of the scene.
                btRigidBody* b = add(&m_brickShape, 1.0f, btVector3(p.x, p.y, p.z));
                if (awake)
                    b->setActivationState(DISABLE_DEACTIVATION);
            }
        // The compound gets both parts before its body is created, so add() sees the finished
        // shape. The lower part's underside starts at 0.1 + 0.5 - 0.4 = 0.2 above the floor, a
        // drop that settle() absorbs.
        m_car.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0)), &m_carPart);
        m_car.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.1f, -0.5f)), &m_carPart);
        add(&m_car, 300.0f, btVector3(0, 0.1f, -10));
        for (float x : {-1.4f, 1.4f}) {
            btRigidBody* booster = add(&m_boosterShape, 0.0f, btVector3(x, 1.0f, -10));
            // Mass 0 alone would make the booster static; the flag makes it kinematic, and
            // disabling deactivation keeps it active even when the bricks sleep.
            booster->setCollisionFlags(booster->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            booster->setActivationState(DISABLE_DEACTIVATION);
        }
    }
    void step() { m_raw.step(kDt); }

private:
    btRigidBody* add(btCollisionShape* shape, float mass, const btVector3& at) {
        return m_raw.add(shape, mass, at);
    }

    bench::RawWorld m_raw;
    btBoxShape m_floorShape, m_brickShape, m_carPart, m_boosterShape;
    btCompoundShape m_car;
};

// The same bodies as engine objects and components.
class OurScene {
public:
    explicit OurScene(bool awake) {
        eng::Scene& s = m_engine.scene();
        eng::GameObject& floor = s.createObject("floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<eng::BoxCollider>().setSize({200, 1, 200});
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                eng::GameObject& brick = s.createObject("brick");
                brick.transform().setPosition(brickPosition(c, r));
                brick.addComponent<eng::BoxCollider>().setSize({kBrick[0], kBrick[1], kBrick[2]});
                eng::Rigidbody& body = brick.addComponent<eng::Rigidbody>();
                // A zero threshold plays the part of DISABLE_DEACTIVATION in the raw scene; only
                // the bricks get it, not the car.
                if (awake)
                    body.setSleepThreshold(0.0f);
            }
        eng::GameObject& car = s.createObject("car");
        car.setTag("Ufo");
        car.transform().setPosition({0, 0.1f, -10});
        for (glm::vec3 at : {glm::vec3(0, 0.5f, 0), glm::vec3(0, 1.1f, -0.5f)}) {
            eng::GameObject& part = s.createObject("part", &car.transform());
            part.transform().setLocalPosition(at);
            part.addComponent<eng::BoxCollider>().setSize({2.0f, 0.8f, 4.0f});
        }
        car.addComponent<eng::Rigidbody>().setMass(300.0f);
        for (float x : {-1.4f, 1.4f}) {
            eng::GameObject& booster = s.createObject("booster");
            booster.transform().setPosition({x, 1.0f, -10});
            booster.addComponent<eng::BoxCollider>().setSize({0.4f, 0.4f, 1.2f});
            booster.addComponent<eng::Rigidbody>().setKinematic(true);
        }
    }
    // Calls the physics step directly instead of running an engine frame, so the rest of the
    // frame's work stays out of the timing.
    void step() { m_physics.onFixedStep(m_engine, kDt); }
    const eng::PhysicsWorld& physics() const { return m_physics; }

private:
    eng::Engine m_engine;
    // Declared after the engine it refers to, so it is built after it and destroyed before it.
    eng::PhysicsWorld m_physics{m_engine};
};

// 300 steps of 0.02 s simulate 6 s.
template <typename Scene> void settle(Scene& scene) {
    for (int i = 0; i < kSettleSteps; ++i)
        scene.step();
}

template <typename Scene> void BM_Step(benchmark::State& state) {
    const bool awake = state.range(0) != 0;
    Scene scene(awake);
    settle(scene);
    for (auto _ : state)
        scene.step();
    state.SetLabel(awake ? "awake" : "asleep");
}
BENCHMARK_TEMPLATE(BM_Step, RawScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Step, OurScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Both scenes stepped in turn within one loop, so machine noise hits both alike; the ratio is ours
// over raw.
void BM_Paired(benchmark::State& state) {
    const bool awake = state.range(0) != 0;
    RawScene raw(awake);
    OurScene ours(awake);
    settle(raw);
    settle(ours);
    bench::timePairedSteps(state, raw, ours);
    state.counters["awake_bodies"] = static_cast<double>(ours.physics().stats().awakeBodies);
    state.SetLabel(awake ? "awake" : "asleep");
}
BENCHMARK(BM_Paired)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    int steps = 0, mode = 0;
    if (bench::stepsRequested(argc, argv, steps, mode)) {
        // Any non-zero mode keeps the bricks awake, like the benchmarks' argument 1.
        RawScene raw(mode != 0);
        OurScene ours(mode != 0);
        settle(raw);
        settle(ours);
        bench::countedSteps(raw, ours, steps);
        std::printf("%d steps, %zu bodies awake\n", steps, ours.physics().stats().awakeBodies);
        return 0;
    }
    return bench::runGoogleBenchmarks(argc, argv);
}
