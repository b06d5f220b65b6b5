// What walls cost per frame as a level has more of them: a level with 0, 5, 10, 20 and 40 of the
// game's brick walls (14 by 6 bricks, as the levels' later walls), standing and broken. Standing,
// the bricks are kinematic and asleep; broken, they are let go all at once, as the vehicle's hit
// does, and measured while they fall and tumble. The instruction counts are the figure we track:
//   valgrind --tool=callgrind --toggle-collect='*measuredFrames*' bench_wall_scale --sequence 20 broken
// gives the instructions of the measured frames; divide by the frames it prints, and compare the
// wall counts for the cost of one brick (scripts/bench does this). Without --sequence it times the
// same frames with Google Benchmark.
#include "bench/bench_main.h"
#include "content/level_data.h"
#include "content/obstacle_prefabs.h"
#include "core/collider_tags.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/transform.h"
#include "world/destructibles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 14;
constexpr int kRows = 6;
constexpr float kSpacing = 25.0f; // metres between walls along the track
constexpr double kFrame = 0.02;   // one physics step a frame
constexpr int kSettle = 60;       // frames before measuring: the standing bricks fall asleep
constexpr int kMeasured = 50;     // frames measured: a broken wall's first second of tumbling

class WallLevel {
public:
    explicit WallLevel(int walls) {
        eng::Scene& s = m_engine.scene();
        eng::GameObject& floor = s.createObject("floor");
        floor.transform().setPosition({0.0f, -0.5f, 0.0f});
        floor.addComponent<eng::BoxCollider>().setSize({60.0f, 1.0f, kSpacing * (walls + 2)});
        for (int i = 0; i < walls; ++i) {
            content::LevelWall w;
            w.z = kSpacing * static_cast<float>(i + 1) - kSpacing * (walls + 2) * 0.5f;
            w.columns = kColumns;
            w.rows = kRows;
            w.reward = 3;
            m_walls.push_back(content::buildBrickWall(s, w).getComponent<game::WallTrigers>());
        }
        // What the walls' triggers take for the vehicle.
        eng::GameObject& hitter = s.createObject("hitter");
        hitter.setTag(game::tag::kUfo);
        hitter.transform().setPosition({0.0f, -50.0f, 0.0f});
        m_hitter = &hitter.addComponent<eng::BoxCollider>();
        for (int i = 0; i < kSettle; ++i)
            frame();
    }
    void breakAll() {
        for (game::WallTrigers* wall : m_walls)
            wall->onTriggerEnter(*m_hitter);
    }
    void frame() { m_engine.runFrame(kFrame); }
    eng::PhysicsStats stats() const { return m_physics.stats(); }
    int bricks() const { return static_cast<int>(m_walls.size()) * kColumns * kRows; }

private:
    eng::Engine m_engine;
    eng::PhysicsWorld m_physics{m_engine};
    std::vector<game::WallTrigers*> m_walls;
    eng::Collider* m_hitter = nullptr;
};

[[gnu::noinline]] void measuredFrames(WallLevel& level, int frames) {
    for (int i = 0; i < frames; ++i)
        level.frame();
}

void BM_WallScale(benchmark::State& state) {
    const int walls = static_cast<int>(state.range(0));
    const bool broken = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        WallLevel level(walls);
        if (broken)
            level.breakAll();
        state.ResumeTiming();
        measuredFrames(level, kMeasured);
        state.PauseTiming();
        state.counters["awake"] = static_cast<double>(level.stats().awakeBodies);
        state.counters["bricks"] = level.bricks();
        state.ResumeTiming();
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kMeasured),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WallScale)
    ->ArgsProduct({{0, 5, 10, 20, 40}, {0, 1}})
    ->ArgNames({"walls", "broken"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One level, its frames measured once, for callgrind.
int runSequence(int walls, const std::string& state) {
    if (state != "standing" && state != "broken") {
        std::fprintf(stderr, "--sequence WALLS standing|broken\n");
        return 2;
    }
    WallLevel level(walls);
    if (state == "broken")
        level.breakAll();
    measuredFrames(level, kMeasured);
    const eng::PhysicsStats s = level.stats();
    // The premise of the figure: standing bricks asleep, broken ones still moving.
    std::printf("walls %d %s: %d bricks, %d measured frames, %zu bodies, %zu awake\n", walls, state.c_str(),
                level.bricks(), kMeasured, s.bodies, s.awakeBodies);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--sequence") == 0)
        return runSequence(std::stoi(argv[2]), argv[3]);
    return bench::runGoogleBenchmarks(argc, argv);
}
