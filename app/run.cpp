#include "app/run.h"

#include "app/media.h"
#include "content/scenes.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/store/files.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace app {
namespace {

std::atomic<bool> g_stopRequested{false};

void onStopSignal(int) {
    g_stopRequested = true;
}

constexpr double kHeadlessFrame = 1.0 / 60.0;

std::uint64_t seedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

int run(const Options& options) {
    eng::log::setVerbose(options.verbose);
    const std::filesystem::path dataDir = eng::resolveDataDir(options.dataDir);
    if (const eng::IoResult made = eng::ensureDirectory(dataDir); !made.ok)
        eng::log::error("data folder {} cannot be created ({}); progress is kept in memory only",
                        dataDir.string(), made.error);
    else
        eng::log::openFile(dataDir / "boostrun.log");

    game::ProFile::Configure({dataDir, storeSelector(options.store)});

    const std::uint64_t seed = options.seed.value_or(seedFromClock());
    eng::Engine engine(seed);
    startMedia(engine, options, dataDir);
    eng::PhysicsWorld physics(engine);
    content::registerScenes(engine.scenes());
    const std::string startScene = options.level.empty() ? content::kStartScene : options.level;
    if (!engine.scenes().hasScene(startScene)) {
        std::string known;
        for (const auto& name : engine.scenes().sceneNames())
            known += (known.empty() ? "" : ", ") + name;
        eng::log::error("--level {}: no such scene (scenes: {})", startScene, known);
        return 2;
    }
    eng::log::info("boostrun {} starting in \"{}\", data folder {}, seed {}", BOOSTRUN_VERSION, startScene,
                   dataDir.string(), seed);

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    if (!options.headless)
        eng::log::warn("this build has no window yet; running headless until interrupted (Ctrl+C)");

    engine.start(startScene);
    if (options.frames) {
        // A fixed frame time keeps a headless run deterministic for its seed.
        for (int i = 0; i < *options.frames && !engine.quitRequested() && !g_stopRequested; ++i)
            engine.runFrame(kHeadlessFrame);
    } else {
        auto last = std::chrono::steady_clock::now();
        while (!engine.quitRequested() && !g_stopRequested) {
            const auto now = std::chrono::steady_clock::now();
            engine.runFrame(std::chrono::duration<double>(now - last).count());
            last = now;
            std::this_thread::sleep_until(now + std::chrono::duration<double>(kHeadlessFrame));
        }
    }
    eng::log::info("boostrun stopped after {} frames", engine.time().frameCount());
    return 0;
}

} // namespace app
