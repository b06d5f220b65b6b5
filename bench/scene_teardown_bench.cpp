// Clearing a level's scene for the next: walls of the game's brick prefab, standing (held bricks)
// or broken (loose bricks lying on each other), destroyed in one load. The time per body must stay
// flat as the walls grow; the complexity fit says so. Run with `--sequence walls broken|standing`
// to build and clear once outside the benchmark, for
//   valgrind --tool=callgrind --toggle-collect='*clearScene*' bench_scene_teardown --sequence 8 broken
#include "bench/bench_main.h"
#include "content/level_data.h"
#include "content/obstacle_prefabs.h"
#include "core/collider_tags.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "world/destructibles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kDt = 0.02;
constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kSettleFrames = 150; // broken bricks come to rest on each other

class Level {
public:
    Level(int walls, bool broken) {
        eng::Scene& s = m_engine.scene();
        eng::GameObject& floor = s.createObject("floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<eng::BoxCollider>().setSize({400, 1, 400});
        std::vector<game::WallTrigers*> triggers;
        for (int i = 0; i < walls; ++i) {
            content::LevelWall w;
            w.x = static_cast<float>(i % 4) * 30.0f - 45.0f;
            w.z = static_cast<float>(i / 4) * 12.0f;
            w.columns = kColumns;
            w.rows = kRows;
            triggers.push_back(content::buildBrickWall(s, w).getComponent<game::WallTrigers>());
        }
        eng::GameObject& car = s.createObject("car");
        car.setTag(game::tag::kUfo);
        car.transform().setPosition({0, 50, -50});
        eng::Collider& carBox = car.addComponent<eng::BoxCollider>();
        frame();
        if (broken) {
            for (game::WallTrigers* t : triggers)
                t->onTriggerEnter(carBox); // as the vehicle does when it reaches the wall
            for (int i = 0; i < kSettleFrames; ++i)
                frame();
        }
        m_bodies = m_physics.stats().bodies;
    }
    void frame() { m_engine.runFrame(kDt); }
    std::size_t bodies() const { return m_bodies; }
    eng::Scene& scene() { return m_engine.scene(); }

private:
    eng::Engine m_engine;
    eng::PhysicsWorld m_physics{m_engine};
    std::size_t m_bodies = 0;
};

[[gnu::noinline]] void clearScene(Level& level) {
    level.scene().clearForLoad();
}

void BM_ClearScene(benchmark::State& state) {
    const int walls = static_cast<int>(state.range(0));
    const bool broken = state.range(1) != 0;
    std::size_t bodies = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>(walls, broken);
        bodies = level->bodies();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        clearScene(*level);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["clear_ms"] = seconds * 1e3 / n;
    state.counters["us_per_body"] = seconds * 1e6 / n / static_cast<double>(bodies);
    state.SetComplexityN(static_cast<std::int64_t>(bodies));
    state.SetLabel(broken ? "broken" : "standing");
}
BENCHMARK(BM_ClearScene)
    ->ArgsProduct({{1, 2, 4, 8}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ClearScene)
    ->ArgsProduct({{1, 2, 4, 8}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

int runSequence(int walls, bool broken) {
    Level level(walls, broken);
    const std::size_t bodies = level.bodies();
    clearScene(level);
    std::printf("%d walls %s: %zu bodies cleared\n", walls, broken ? "broken" : "standing", bodies);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--sequence") == 0)
        return runSequence(std::stoi(argv[2]), std::strcmp(argv[3], "broken") == 0);
    return bench::runGoogleBenchmarks(argc, argv);
}
