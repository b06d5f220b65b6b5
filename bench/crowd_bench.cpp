// The crowd's cost: the navigation mesh build of a 60 x 900 m level at scene load; 200 walkers of the
// level's prefab walking their paths, per frame (one fixed step with the crowd, the walkers' AI, their
// animation sets and clips) and the crowd step alone; and a five-level headless autoplay with the
// shipped levels against a copy of them without spectators, in the same run.
#include "app/options.h"
#include "app/run.h"
#include "content/crowd_prefab.h"
#include "content/level_data.h"
#include "crowd/waypoint.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/nav/nav_world.h"
#include "platform/ui/localisation.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// A level whose walkable ground is 61 m across (both sides of a 24 m track) and 900 m long.
content::LevelData wideLevel() {
    content::LevelData d;
    d.trackWidth = 24.0f;
    d.vehicleStartZ = -60.0f;
    d.trackLength = 720.0f;
    return d;
}
constexpr float kBeginZ = -100.0f, kEndZ = 800.0f;

void BM_NavMeshBuild(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    const content::LevelData level = wideLevel();
    std::size_t polygons = 0;
    for (auto _ : state) {
        eng::Time time;
        eng::Scene scene(time);
        eng::NavWorld* world = nullptr;
        {
            eng::Scene::BuildBatch batch(scene);
            world = &content::buildLevelNavigation(scene, level, kBeginZ, kEndZ);
        } // the build runs as the batch closes
        polygons = world->stats().polygons;
        if (!world->built())
            state.SkipWithError("the mesh was not built");
        state.PauseTiming();
        scene.clearAll();
        state.ResumeTiming();
    }
    state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// 200 walkers of the level prefab on ten looped paths along both sides, walking.
struct CrowdScene {
    eng::Engine engine{7};
    eng::NavWorld* world = nullptr;

    explicit CrowdScene(int walkers) {
        spdlog::set_level(spdlog::level::warn);
        const content::LevelData level = wideLevel();
        eng::Scene& scene = engine.scene();
        eng::Scene::BuildBatch batch(scene);
        world = &content::buildLevelNavigation(scene, level, kBeginZ, kEndZ);
        const content::SpectatorClips clips = content::makeSpectatorClips();
        for (int p = 0; p < 10; ++p) {
            const float side = p % 2 ? -1.0f : 1.0f;
            const float x = side * (14.0f + 2.5f * static_cast<float>(p / 2));
            const float z0 = -60.0f + 60.0f * static_cast<float>(p);
            content::LevelSpectators group;
            for (const glm::vec3 at :
                 {glm::vec3(x, 0, z0), glm::vec3(x, 0, z0 + 50.0f), glm::vec3(x + side * 8.0f, 0, z0 + 50.0f),
                  glm::vec3(x + side * 8.0f, 0, z0)})
                group.path.push_back({at, 0});
            eng::GameObject& path = content::buildWaypointPath(scene, group, p);
            for (int k = 0; k < walkers / 10; ++k) {
                content::SpectatorSettings settings;
                settings.kind = k % 2 ? content::LevelWalkerKind::Player : content::LevelWalkerKind::Npc;
                settings.look = k;
                settings.firstWaypoint = k % 4;
                const glm::vec3 at =
                    group.path[static_cast<std::size_t>(k % 4)].position +
                    glm::vec3(side * static_cast<float>(k % 3), 0, static_cast<float>(k / 4));
                content::buildSpectator(scene, clips, at, settings, &path);
            }
        }
    }
};

void BM_CrowdFrame(benchmark::State& state) {
    CrowdScene crowd(static_cast<int>(state.range(0)));
    for (int i = 0; i < 100; ++i) // out of the start, walking
        crowd.engine.runFrame(0.02);
    for (auto _ : state)
        crowd.engine.runFrame(0.02); // one fixed step and one frame
    state.counters["agents"] = static_cast<double>(crowd.world->stats().agents);
    // Seconds per walker and frame.
    state.counters["per_walker"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_CrowdStepOnly(benchmark::State& state) {
    CrowdScene crowd(static_cast<int>(state.range(0)));
    for (int i = 0; i < 100; ++i)
        crowd.engine.runFrame(0.02);
    for (auto _ : state)
        crowd.world->step(0.02f);
    state.counters["agents"] = static_cast<double>(crowd.world->stats().agents);
}
BENCHMARK(BM_CrowdStepOnly)->Arg(200)->Unit(benchmark::kMicrosecond);

// The installed content, and a copy of it whose levels have no spectators.
struct ContentCopies {
    test::TempDir dir;
    std::filesystem::path without = dir.path() / "without";

    ContentCopies() {
        const std::filesystem::path from = eng::ui::Localisation::defaultContentFolder();
        std::filesystem::copy(from, without, std::filesystem::copy_options::recursive);
        for (const auto& entry : std::filesystem::directory_iterator(without / "levels")) {
            std::ifstream in(entry.path());
            nlohmann::json level = nlohmann::json::parse(in);
            level["spectators"] = nlohmann::json::array();
            std::ofstream(entry.path()) << level.dump(2);
        }
    }
};

void BM_Autoplay(benchmark::State& state) {
    static ContentCopies copies;
    const bool withSpectators = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::resetGlobalsForTest();
        test::TempDir data;
        app::Options o;
        o.headless = true;
        o.autoplay = 5;
        o.seed = 7;
        o.dataDir = data.path();
        if (!withSpectators)
            o.contentDir = copies.without;
        state.ResumeTiming();
        if (app::run(o, [](const std::string&) {}) != 0)
            state.SkipWithError("the autoplay failed");
    }
    game::resetGlobalsForTest();
}
BENCHMARK(BM_Autoplay)->ArgName("spectators")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
