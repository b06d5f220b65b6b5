// A wall of 500 bricks broken by a heavy vehicle, our layer against raw Bullet on the same bodies in
// the same run: the intact wall standing, and the whole break (approach, impact, tumble, settling)
// step by step, with the mean, median, 99th percentile and worst step. Run with
// `--sequence ours|raw [steps]` to step the break once outside the benchmark, for
//   valgrind --tool=callgrind --toggle-collect='*stepOurs*' bench_broken_wall --sequence ours
// (instructions of the steps alone; divide by the steps).
#include "bench/bench_main.h"
#include "content/level_data.h"
#include "content/obstacle_prefabs.h"
#include "core/collider_tags.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/transform.h"

#include "raw_world.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 10;
constexpr float kWallZ = 10.0f;
constexpr float kDt = 0.02f;
constexpr int kBreakSteps = 400; // 8 s: approach, impact, tumble, settling
constexpr glm::vec3 kCarSize{2.2f, 1.2f, 3.2f};
constexpr float kCarMass = 600.0f;
constexpr glm::vec3 kCarStart{0.0f, 0.62f, -6.0f};
constexpr float kCarSpeed = 22.0f;
constexpr float kPieceSleep = 0.5f;

content::LevelWall benchWall() {
    content::LevelWall w;
    w.z = kWallZ;
    w.columns = kColumns;
    w.rows = kRows;
    w.reward = 3;
    return w;
}

// Our layer: the game's wall prefab and a box tagged as the vehicle.
class OurScene {
public:
    OurScene() {
        eng::Scene& s = m_engine.scene();
        eng::GameObject& floor = s.createObject("floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<eng::BoxCollider>().setSize({200, 1, 200});
        m_wall = &content::buildBrickWall(s, benchWall());
        eng::GameObject& car = s.createObject("car");
        car.setTag(game::tag::kUfo);
        car.transform().setPosition(kCarStart);
        car.addComponent<eng::BoxCollider>().setSize(kCarSize);
        m_car = &car.addComponent<eng::Rigidbody>();
        m_car->setMass(kCarMass);
        frame();
    }
    void launch() { m_car->setVelocity({0.0f, 0.0f, kCarSpeed}); }
    void frame() { m_engine.runFrame(kDt); }
    eng::PhysicsStats stats() const { return m_physics.stats(); }
    float carZ() const { return m_car->position().z; }
    // The bricks' positions and sizes, for the raw scene to copy.
    void bricks(std::vector<glm::vec3>& at, std::vector<glm::vec3>& size) const {
        for (eng::Transform* t : m_wall->transform().children()) {
            at.push_back(t->position());
            size.push_back(t->localScale());
        }
    }

private:
    eng::Engine m_engine;
    eng::PhysicsWorld m_physics{m_engine};
    eng::GameObject* m_wall = nullptr;
    eng::Rigidbody* m_car = nullptr;
};

// Raw Bullet, the way one would write it without our layer: the bricks are sleeping dynamic boxes
// from the start, woken by the car.
class RawScene {
public:
    RawScene(const std::vector<glm::vec3>& at, const std::vector<glm::vec3>& size)
        : m_floorShape(btVector3(100, 0.5f, 100)),
          m_carShape(btVector3(kCarSize.x, kCarSize.y, kCarSize.z) * 0.5f) {
        add(&m_floorShape, 0.0f, btVector3(0, -0.5f, 0));
        m_brickShapes.reserve(at.size());
        for (std::size_t i = 0; i < at.size(); ++i) {
            m_brickShapes.push_back(
                std::make_unique<btBoxShape>(btVector3(size[i].x, size[i].y, size[i].z) * 0.5f));
            btRigidBody* b = add(m_brickShapes.back().get(), content::kBrickMass * content::kPieceMassScale,
                                 btVector3(at[i].x, at[i].y, at[i].z));
            b->setSleepingThresholds(kPieceSleep, kPieceSleep);
            b->forceActivationState(ISLAND_SLEEPING);
        }
        m_car = add(&m_carShape, kCarMass, btVector3(kCarStart.x, kCarStart.y, kCarStart.z));
        m_car->setSleepingThresholds(0.8f, 0.8f);
    }
    void launch() { m_car->setLinearVelocity(btVector3(0, 0, kCarSpeed)); }
    void frame() { m_raw.step(kDt); }
    std::size_t awake() const {
        std::size_t n = 0;
        for (const auto& b : m_raw.bodies())
            n += b->getInvMass() > 0 && b->isActive();
        return n;
    }
    float carZ() const { return m_car->getWorldTransform().getOrigin().z(); }

private:
    btRigidBody* add(btCollisionShape* shape, float mass, const btVector3& at) {
        return m_raw.add(shape, mass, at);
    }

    bench::RawWorld m_raw;
    btBoxShape m_floorShape, m_carShape;
    std::vector<std::unique_ptr<btBoxShape>> m_brickShapes;
    btRigidBody* m_car = nullptr;
};

std::unique_ptr<RawScene> rawLike(const OurScene& ours) {
    std::vector<glm::vec3> at, size;
    ours.bricks(at, size);
    return std::make_unique<RawScene>(at, size);
}

[[gnu::noinline]] void stepOurs(OurScene& s) {
    s.frame();
}
[[gnu::noinline]] void stepRaw(RawScene& s) {
    s.frame();
}

struct Spread {
    double mean = 0, median = 0, p99 = 0, worst = 0;
};

Spread spread(std::vector<double> us) {
    Spread s;
    if (us.empty())
        return s;
    std::sort(us.begin(), us.end());
    for (double u : us)
        s.mean += u;
    s.mean /= static_cast<double>(us.size());
    s.median = us[us.size() / 2];
    s.p99 = us[std::min(us.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(us.size())))];
    s.worst = us.back();
    return s;
}

using Clock = std::chrono::steady_clock;
double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The intact wall standing (long enough to have fallen asleep), both scenes stepped in turn.
void BM_IntactWall(benchmark::State& state) {
    OurScene ours;
    auto raw = rawLike(ours);
    for (int i = 0; i < 150; ++i) {
        ours.frame();
        raw->frame();
    }
    Clock::duration rawTime{}, ourTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        stepRaw(*raw);
        const auto t1 = Clock::now();
        stepOurs(ours);
        const auto t2 = Clock::now();
        rawTime += t1 - t0;
        ourTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_us"] = micros(rawTime) / n;
    state.counters["ours_us"] = micros(ourTime) / n;
    state.counters["ratio"] = micros(ourTime) / micros(rawTime);
}
BENCHMARK(BM_IntactWall)->Unit(benchmark::kMicrosecond);

// One whole break per iteration, each step timed, both scenes interleaved step by step.
void BM_BrokenWall(benchmark::State& state) {
    std::vector<double> rawUs, ourUs;
    std::size_t awakeAtEnd = 0, bodies = 0, rawAwake = 0;
    float carZ = 0, rawCarZ = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OurScene ours;
        auto raw = rawLike(ours);
        ours.launch();
        raw->launch();
        state.ResumeTiming();
        for (int i = 0; i < kBreakSteps; ++i) {
            const auto t0 = Clock::now();
            stepRaw(*raw);
            const auto t1 = Clock::now();
            stepOurs(ours);
            const auto t2 = Clock::now();
            rawUs.push_back(micros(t1 - t0));
            ourUs.push_back(micros(t2 - t1));
        }
        state.PauseTiming();
        awakeAtEnd = ours.stats().awakeBodies;
        bodies = ours.stats().bodies;
        rawAwake = raw->awake();
        carZ = ours.carZ();
        rawCarZ = raw->carZ();
        raw.reset();
        state.ResumeTiming();
    }
    const Spread r = spread(rawUs), o = spread(ourUs);
    state.counters["raw_mean_us"] = r.mean;
    state.counters["raw_p99_us"] = r.p99;
    state.counters["raw_max_us"] = r.worst;
    state.counters["ours_mean_us"] = o.mean;
    state.counters["ours_median_us"] = o.median;
    state.counters["ours_p99_us"] = o.p99;
    state.counters["ours_max_us"] = o.worst;
    state.counters["mean_ratio"] = o.mean / r.mean;
    state.counters["awake_at_end"] = static_cast<double>(awakeAtEnd);
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["raw_awake_at_end"] = static_cast<double>(rawAwake);
    state.counters["car_z"] = carZ;
    state.counters["raw_car_z"] = rawCarZ;
}
BENCHMARK(BM_BrokenWall)->Unit(benchmark::kMillisecond)->Iterations(3);

// The break once, outside the benchmark, for instruction counts under callgrind.
int runSequence(const std::string& which, int steps) {
    OurScene ours;
    std::unique_ptr<RawScene> raw = which == "raw" ? rawLike(ours) : nullptr;
    if (raw)
        raw->launch();
    else
        ours.launch();
    for (int i = 0; i < steps; ++i) {
        if (raw)
            stepRaw(*raw);
        else
            stepOurs(ours);
        if ((i + 1) % 100 == 0)
            std::printf("step %d: %zu awake\n", i + 1, raw ? raw->awake() : ours.stats().awakeBodies);
    }
    std::printf("%s: %d steps, %zu bodies awake at the end\n", which.c_str(), steps,
                raw ? static_cast<std::size_t>(0) : ours.stats().awakeBodies);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--sequence") == 0)
        return runSequence(argv[2], argc >= 4 ? std::stoi(argv[3]) : kBreakSteps);
    return bench::runGoogleBenchmarks(argc, argv);
}
