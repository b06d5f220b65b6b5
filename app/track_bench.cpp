#include "app/track_bench.h"

#include "camera/set_to_point.h"
#include "content/level_data.h"
#include "content/level_scene.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/desktop.h"
#include "platform/render/renderer.h"
#include "run/land_scape_handler.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kTimedFrames = 480;     // half of them with the land, half without
constexpr float kDriveSpeed = 200.0f; // to the next place, untimed: the looping land keeps up
constexpr float kTimedSpeed = 25.0f;  // the run-up's pace, through several of the land's scans
constexpr std::array<const char*, 3> kPlaces{"start", "middle", "end"};

// This thread's own CPU time, user and system: what the frame costs the main thread, apart from the
// rasteriser's threads and from time spent waiting for them.
double threadMs() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Figures {
    double frameMs = 0.0;  // mean wall time per frame
    double threadMs = 0.0; // mean main-thread CPU per frame
    double medianThreadMs = 0.0;
    double worstMs = 0.0;
    // The worst frame in which the land was scanned (patches shown, hidden, removed or moved on), in
    // wall time and main-thread CPU.
    double worstScanMs = 0.0;
    double worstScanThreadMs = 0.0;
    double worstThreadMs = 0.0;
    int uploads = 0;            // meshes whose buffers were made, over all the frames
    double worstUploadMs = 0.0; // the most time one frame spent making them
    int frames = 0;
    int scans = 0;
    std::size_t objects = 0; // live scene objects at the end
    std::size_t peakObjects = 0;
    double triangles = 0.0; // mean per frame
    double drawCalls = 0.0; // mean per frame

    std::vector<double> threadTimes;
    void add(double wall, double cpu, bool scan, std::size_t liveObjects, const eng::RenderStats* render) {
        ++frames;
        worstThreadMs = std::max(worstThreadMs, cpu);
        if (render) {
            triangles += static_cast<double>(render->triangles);
            drawCalls += render->drawCalls;
            uploads += render->uploads;
            worstUploadMs = std::max(worstUploadMs, render->uploadMs);
        }
        frameMs += wall;
        threadMs += cpu;
        threadTimes.push_back(cpu);
        worstMs = std::max(worstMs, wall);
        if (scan) {
            ++scans;
            worstScanMs = std::max(worstScanMs, wall);
            worstScanThreadMs = std::max(worstScanThreadMs, cpu);
        }
        objects = liveObjects;
        peakObjects = std::max(peakObjects, liveObjects);
    }
    void finish() {
        if (frames == 0)
            return;
        frameMs /= frames;
        threadMs /= frames;
        triangles /= frames;
        drawCalls /= frames;
        std::sort(threadTimes.begin(), threadTimes.end());
        medianThreadMs = threadTimes[threadTimes.size() / 2];
    }
};

// The land shown and hidden over the same stretch of track, in turns.
struct Measured {
    Figures land;
    Figures bare;
};

class TrackRun {
public:
    TrackRun(eng::Engine& engine, eng::Desktop* desktop) : m_engine(engine), m_desktop(desktop) {}

    // After the scene's first frame: the rig follows a stand-in placed at the vehicle's start.
    bool begin(float startZ) {
        eng::Scene& scene = m_engine.scene();
        for (const auto& o : scene.objects())
            if (auto* h = o->getComponent<game::LandScapeHandler>())
                m_handler = h;
        game::SetToPoint* follow = nullptr;
        if (m_handler && m_handler->m_CurentUfoPoint)
            follow = m_handler->m_CurentUfoPoint->getComponent<game::SetToPoint>();
        if (!follow)
            return false;
        m_point = &scene.createObject("BenchVehicle");
        m_z = startZ;
        m_point->transform().setPosition({0.0f, 1.0f, m_z});
        follow->m_Transform = m_point;
        return true;
    }
    void driveTo(float z) {
        while (m_z < z)
            step(kDriveSpeed);
    }
    // Blocks of frames with the land and without it in turns, so both see the same stretch of track
    // and the same load on the machine. The turns go land, bare, bare, land, land, bare...: the camera
    // moves on meanwhile, and with both halves centred on the same frame a cost that grows or falls
    // along the stretch weighs on them alike (land first in every pair put 1-3 % on the land where
    // both halves were bare).
    Measured measure() {
        constexpr int kBlock = 20;
        static_assert(kTimedFrames % (4 * kBlock) == 0, "whole rounds of land, bare, bare, land");
        Measured m;
        // Untimed first: the frames just after the fast drive here are slower whatever is shown.
        for (int i = 0; i < kBlock; ++i)
            step(kTimedSpeed);
        for (int i = 0; i < kTimedFrames; ++i) {
            const bool shown = (i / kBlock + 1) / 2 % 2 == 0;
            if (i % kBlock == 0)
                showLand(shown);
            const double scanDue = m_handler->nextUpdateTime();
            const double cpu0 = threadMs();
            const auto t0 = std::chrono::steady_clock::now();
            step(kTimedSpeed);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            (shown ? m.land : m.bare)
                .add(ms, threadMs() - cpu0, m_handler->nextUpdateTime() != scanDue,
                     m_engine.scene().objectCount(), m_desktop ? &m_desktop->renderer().stats() : nullptr);
        }
        showLand(true);
        m.land.finish();
        m.bare.finish();
        return m;
    }
    // The bare ground the level would be without its land, and back: the handler waits meanwhile,
    // and the patches come back as it left them.
    void showLand(bool shown) {
        m_handler->setEnabled(shown);
        for (std::size_t i = 0; i < m_handler->m_LandPatchList.size(); ++i)
            if (eng::GameObject* patch = m_handler->m_LandPatchList[i].get())
                patch->setActive(shown && m_handler->m_LandPatchEnable[i]);
    }

private:
    void step(float speed) {
        m_z += speed * static_cast<float>(kFrame);
        m_point->transform().setPosition({0.0f, 1.0f, m_z});
        m_engine.runFrame(kFrame);
    }

    eng::Engine& m_engine;
    eng::Desktop* m_desktop;
    game::LandScapeHandler* m_handler = nullptr;
    eng::GameObject* m_point = nullptr;
    float m_z = 0.0f;
};

void print(const std::string& what, const Figures& f) {
    std::printf(
        "bench track %s: %d frames, frame mean %.3f ms, worst %.3f ms; main thread mean %.3f ms, "
        "median %.3f ms, worst %.3f ms; %d land scans, the worst of them %.3f ms (main thread %.3f ms); "
        "%d mesh uploads, at most %.3f ms in a frame; %.0f triangles in %.1f draw calls; %zu objects live, "
        "at most %zu\n",
        what.c_str(), f.frames, f.frameMs, f.worstMs, f.threadMs, f.medianThreadMs, f.worstThreadMs, f.scans,
        f.worstScanMs, f.worstScanThreadMs, f.uploads, f.worstUploadMs, f.triangles, f.drawCalls, f.objects,
        f.peakObjects);
}

double percent(double value, double base) {
    return base > 0.0 ? 100.0 * (value / base - 1.0) : 0.0;
}

} // namespace

bool runTrackBench(eng::Engine& engine, eng::Desktop* desktop, const std::filesystem::path& contentFolder,
                   const std::string& level) {
    std::vector<content::LevelData> levels;
    try {
        levels = content::loadLevels(contentFolder);
    } catch (const content::LevelDataError& e) {
        eng::log::error("track bench: {}", e.what());
        return false;
    }
    const auto named = std::find_if(levels.begin(), levels.end(),
                                    [&](const content::LevelData& l) { return l.scene == level; });
    const content::LevelData base = named != levels.end() ? *named : levels.front();
    const std::vector<std::string> quests = content::questLevels(levels);
    const std::string where = desktop ? "window" : "headless";

    constexpr std::array<float, 2> kLengths{500.0f, 5000.0f};
    // [length][place][land hidden, shown]
    std::array<std::array<std::array<Figures, 2>, 3>, 2> all{};
    for (std::size_t l = 0; l < kLengths.size(); ++l) {
        content::LevelData data = base;
        data.trackLength = kLengths[l];
        data.finishZ = kLengths[l] - 10.0f;
        const std::string scene = "TrackBench" + std::to_string(static_cast<int>(kLengths[l]));
        engine.scenes().registerScene(
            scene, [data, quests](eng::Scene& s) { content::buildLevelScene(s, data, quests); });
        engine.scenes().loadScene(scene);
        engine.runFrame(kFrame); // the load, at the frame's end
        engine.runFrame(kFrame); // the level's first frame
        TrackRun run(engine, desktop);
        if (!run.begin(data.vehicleStartZ)) {
            eng::log::error("track bench: \"{}\" has no land following the camera rig", data.scene);
            return false;
        }
        const std::array<float, 3> at{data.vehicleStartZ, 0.5f * data.trackLength, data.trackLength - 100.0f};
        for (std::size_t p = 0; p < at.size(); ++p) {
            run.driveTo(at[p]);
            run.driveTo(at[p] + 10.0f); // the camera settles behind the point
            const Measured m = run.measure();
            all[l][p][1] = m.land;
            all[l][p][0] = m.bare;
            const std::string what = "\"" + data.scene + "\" " +
                                     std::to_string(static_cast<int>(kLengths[l])) + " m " + kPlaces[p] +
                                     " " + where;
            print(what, all[l][p][1]);
            print(what + " without land", all[l][p][0]);
        }
    }
    // The long level against the short one, place by place, and what the land adds to each.
    std::size_t peak[2] = {0, 0};
    std::printf("bench track \"%s\" 5000 m against 500 m %s, frame mean:", base.scene.c_str(), where.c_str());
    for (std::size_t p = 0; p < kPlaces.size(); ++p)
        std::printf(" %s %+.1f %%;", kPlaces[p], percent(all[1][p][1].frameMs, all[0][p][1].frameMs));
    std::printf(" main thread:");
    for (std::size_t p = 0; p < kPlaces.size(); ++p)
        std::printf(" %s %+.1f %%;", kPlaces[p], percent(all[1][p][1].threadMs, all[0][p][1].threadMs));
    for (std::size_t l = 0; l < 2; ++l)
        for (std::size_t p = 0; p < kPlaces.size(); ++p)
            peak[l] = std::max(peak[l], all[l][p][1].peakObjects);
    std::printf(" peak objects %zu against %zu (%+.1f %%)\n", peak[1], peak[0],
                percent(static_cast<double>(peak[1]), static_cast<double>(peak[0])));
    for (std::size_t l = 0; l < 2; ++l) {
        std::printf("bench track \"%s\" %d m %s, the land adds to the frame mean:", base.scene.c_str(),
                    static_cast<int>(kLengths[l]), where.c_str());
        for (std::size_t p = 0; p < kPlaces.size(); ++p)
            std::printf(" %s %+.1f %% (main thread %+.1f %%)%s", kPlaces[p],
                        percent(all[l][p][1].frameMs, all[l][p][0].frameMs),
                        percent(all[l][p][1].threadMs, all[l][p][0].threadMs),
                        p + 1 < kPlaces.size() ? ";" : "\n");
    }
    std::fflush(stdout);
    return true;
}

} // namespace app
