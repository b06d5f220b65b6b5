// What the physics benches share: raw Bullet set up the way our physics layer sets up its world,
// with bodies added in one call, and the paired timing of a raw and an own step in one loop.
#pragma once

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace bench {

class RawWorld {
public:
    RawWorld() : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        m_world.setForceUpdateAllAabbs(false);
    }
    ~RawWorld() {
        for (auto& b : m_bodies)
            m_world.removeRigidBody(b.get());
    }
    RawWorld(const RawWorld&) = delete;
    RawWorld& operator=(const RawWorld&) = delete;

    // A body of `mass` (0: static) at `at`, unrotated.
    btRigidBody* add(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        m_states.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        m_bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, m_states.back().get(), shape, inertia)));
        m_world.addRigidBody(m_bodies.back().get());
        return m_bodies.back().get();
    }
    void step(float dt) { m_world.stepSimulation(dt, 0, dt); }

    btDiscreteDynamicsWorld& world() { return m_world; }
    const std::vector<std::unique_ptr<btRigidBody>>& bodies() const { return m_bodies; }

private:
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<std::unique_ptr<btDefaultMotionState>> m_states;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

// Steps `raw` and `ours` in turn for every iteration, so machine noise hits both alike, and reports
// microseconds per step of each and their ratio as the counters raw_us, ours_us and ratio.
template <typename Raw, typename Ours> void timePairedSteps(benchmark::State& state, Raw& raw, Ours& ours) {
    using Clock = std::chrono::steady_clock;
    Clock::duration rawTime{}, ourTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        raw.step();
        const auto t1 = Clock::now();
        ours.step();
        const auto t2 = Clock::now();
        rawTime += t1 - t0;
        ourTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double rawUs = std::chrono::duration<double, std::micro>(rawTime).count() / n;
    const double ourUs = std::chrono::duration<double, std::micro>(ourTime).count() / n;
    state.counters["raw_us"] = rawUs;
    state.counters["ours_us"] = ourUs;
    state.counters["ratio"] = ourUs / rawUs;
}

// One step of either side, kept out of line so callgrind can count each on its own:
//   valgrind --tool=callgrind --toggle-collect='*stepOurs*' --toggle-collect='*stepRaw*' BENCH --steps N
template <typename Raw> [[gnu::noinline]] void stepRaw(Raw& raw) {
    raw.step();
}
template <typename Ours> [[gnu::noinline]] void stepOurs(Ours& ours) {
    ours.step();
}

// Both sides stepped in turn `steps` times, outside the benchmark's timing.
template <typename Raw, typename Ours> void countedSteps(Raw& raw, Ours& ours, int steps) {
    for (int i = 0; i < steps; ++i) {
        stepRaw(raw);
        stepOurs(ours);
    }
}

// `--steps N [mode]` as the first arguments: the mode and step count; otherwise nothing.
inline bool stepsRequested(int argc, char** argv, int& steps, int& mode) {
    if (argc < 3 || std::string_view(argv[1]) != "--steps")
        return false;
    steps = std::atoi(argv[2]);
    mode = argc >= 4 ? std::atoi(argv[3]) : 0;
    return true;
}

} // namespace bench
