// The first level's frame along its length, as a 500 m and as a 5 km track: the camera rig's point
// is driven to the start, the middle or the end (at 200 m/s, which the looping land keeps up with),
// then 240 frames are timed while it goes on at 25 m/s through several scans. Counters: the live
// scene objects, those of the land (now and at their peak while timed), the shown patches and the
// worst frame. BM_LevelFrame runs headless (scene, physics
// and streaming); BM_DrawnLevelFrame draws every frame at 1280x720 in a hidden window (run it under
// Xvfb), with the land or, for comparison in the same run, without it (the bare plane of before).
#include "content/level_scene.h"

#include "camera/set_to_point.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/desktop.h"
#include "platform/render/renderer.h"
#include "platform/ui/localisation.h"
#include "run/land_scape_handler.h"
#include "support/globals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kTimedFrames = 240;

class LevelRun {
public:
    LevelRun(float trackLength, bool drawn, bool land, std::string& error) {
        game::resetGlobalsForTest();
        if (drawn) {
            eng::DesktopSettings settings;
            settings.window.width = 1280;
            settings.window.height = 720;
            settings.window.hidden = true;
            settings.window.vsync = false;
            m_desktop = eng::Desktop::open(m_engine, settings, error);
            if (!m_desktop)
                return;
        }
        std::vector<content::LevelData> levels =
            content::loadLevels(eng::ui::Localisation::defaultContentFolder());
        content::LevelData data = levels.front();
        data.trackLength = trackLength;
        data.finishZ = trackLength - 10.0f;
        m_start = data.vehicleStartZ;
        content::registerLevelScenes(m_engine.scenes(), {data});
        m_engine.start(data.scene);
        m_engine.runFrame(kFrame);
        eng::Scene& scene = m_engine.scene();
        if (eng::GameObject* bar = scene.findObject("GameBar"))
            bar->setActive(false); // the world alone
        for (const auto& o : scene.objects())
            if (auto* h = o->getComponent<game::LandScapeHandler>())
                m_handler = h;
        m_point = &scene.createObject("BenchVehicle");
        m_z = m_start;
        m_point->transform().setPosition({0.0f, 1.0f, m_z});
        m_handler->m_CurentUfoPoint->getComponent<game::SetToPoint>()->m_Transform = m_point;
        if (!land) {
            m_handler->setEnabled(false);
            for (const auto& patch : m_handler->m_LandPatchList)
                if (patch)
                    patch->setActive(false);
        }
    }
    ~LevelRun() {
        m_engine.scene().clearAll();
        game::resetGlobalsForTest();
    }

    float start() const { return m_start; }
    void driveTo(float z, float speed) {
        while (m_z < z)
            step(speed);
    }
    void step(float speed) {
        m_z += speed * static_cast<float>(kFrame);
        m_point->transform().setPosition({0.0f, 1.0f, m_z});
        m_engine.runFrame(kFrame);
    }
    std::size_t objects() { return m_engine.scene().objectCount(); }
    double triangles() const {
        return m_desktop ? static_cast<double>(m_desktop->renderer().stats().triangles) : 0.0;
    }
    const game::LandScapeHandler& handler() const { return *m_handler; }
    // Objects in the live land patches: what the streaming keeps alive.
    std::size_t landObjects() const {
        std::size_t n = 0;
        for (const auto& patch : m_handler->m_LandPatchList)
            if (patch)
                n += treeSize(*patch);
        return n;
    }

private:
    static std::size_t treeSize(const eng::GameObject& o) {
        std::size_t n = 1;
        for (const eng::Transform* child : o.transform().children())
            n += treeSize(child->gameObject());
        return n;
    }

    eng::Engine m_engine;
    eng::PhysicsWorld m_physics{m_engine};
    std::unique_ptr<eng::Desktop> m_desktop;
    game::LandScapeHandler* m_handler = nullptr;
    eng::GameObject* m_point = nullptr;
    float m_start = 0.0f;
    float m_z = 0.0f;
};

// Args: track length, where (0 start, 1 middle, 2 end), drawn, land.
void levelFrame(benchmark::State& state) {
    const auto length = static_cast<float>(state.range(0));
    const auto where = state.range(1);
    std::string error;
    LevelRun run(length, state.range(2) != 0, state.range(3) != 0, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const float at = where == 0 ? run.start() : where == 1 ? 0.5f * length : length - 100.0f;
    run.driveTo(at, 200.0f);
    run.driveTo(at + 10.0f, 25.0f); // the camera settles behind the point
    double worst = 0.0;
    std::size_t peak = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run.step(25.0f);
        worst = std::max(
            worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        peak = std::max(peak, run.landObjects());
    }
    state.counters["objects"] = static_cast<double>(run.objects());
    state.counters["peak_land"] = static_cast<double>(peak);
    state.counters["land_objects"] = static_cast<double>(run.landObjects());
    state.counters["shown"] = run.handler().counts().shown;
    state.counters["worst_ms"] = worst;
    state.counters["triangles"] = run.triangles();
}

void BM_LevelFrame(benchmark::State& state) {
    levelFrame(state);
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"length", "where", "drawn", "land"})
    ->ArgsProduct({{500, 5000}, {0, 1, 2}, {0}, {1}})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

void BM_DrawnLevelFrame(benchmark::State& state) {
    levelFrame(state);
}
BENCHMARK(BM_DrawnLevelFrame)
    ->ArgNames({"length", "where", "drawn", "land"})
    ->ArgsProduct({{500, 5000}, {0, 1, 2}, {1}, {1}})
    ->Args({500, 0, 1, 0})
    ->Args({5000, 1, 1, 0})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// One place held still, drawn again and again: the middle of the 5 km track, where only the lane and
// the land are in view, with the land or without it. Without the camera moving, a frame costs the
// same each time, so the land's share shows with less noise than along a drive.
void BM_StillDrawnFrame(benchmark::State& state) {
    std::string error;
    constexpr float len = 5000.0f;
    LevelRun run(len, true, state.range(0) != 0, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    run.driveTo(len * 0.5f, 200.0f);
    run.driveTo(len * 0.5f + 10.0f, 25.0f);
    for (int i = 0; i < 60; ++i)
        run.step(0.0f); // the camera settles
    for (auto _ : state)
        run.step(0.0f);
    state.counters["triangles"] = run.triangles();
}
BENCHMARK(BM_StillDrawnFrame)->ArgName("land")->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
