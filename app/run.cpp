#include "app/run.h"

#include "core/game_enums.h"

#include "app/autoplay.h"
#include "app/frame_cap.h"
#include "app/icon.h"
#include "app/media.h"
#include "app/player_files.h"
#include "app/settings_file.h"
#include "app/track_bench.h"
#include "ui/menu_save_failed.h"
#include "content/level_data.h"
#include "content/scenes.h"
#include "core/game_parameter.h"
#include "core/option_defs.h"
#include "persistence/profile.h"
#include "platform/engine/debug_counters.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/desktop.h"
#include "platform/store/files.h"
#include "platform/ui/localisation.h"
#include "platform/ui/toolkit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <numeric>
#include <optional>
#include <thread>
#include <unistd.h>

namespace app {
namespace {

// How long the last save waits for another process's lock to go, or for space on the disk.
constexpr std::chrono::milliseconds kLastSavePatience{3000};

std::atomic<bool> g_stopRequested{false};

void onStopSignal(int) {
    g_stopRequested = true;
}

constexpr double kFixedFrame = 1.0 / 60.0;
constexpr int kBenchFrames = 600;
constexpr int kBenchWarmUp = 10; // shaders and buffers are made on the first frames

std::uint64_t seedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The physics world's numbers and whether progress is waiting to be saved, in the debug inspector
// (only drawn frames need them).
class InspectorCounters final : public eng::EngineSystem {
public:
    explicit InspectorCounters(const eng::PhysicsWorld& world) : m_world(world) {}
    void onDraw(eng::Engine& engine) override {
        engine.counters().set("profile.unsaved", game::ProFile::HasUnsavedProgress() ? 1.0 : 0.0);
        const eng::PhysicsStats s = m_world.stats();
        engine.counters().set("physics.bodies", static_cast<double>(s.bodies));
        engine.counters().set("physics.awakeBodies", static_cast<double>(s.awakeBodies));
        engine.counters().set("physics.staticColliders", static_cast<double>(s.staticColliders));
        engine.counters().set("physics.contactPairs", static_cast<double>(s.contactPairs));
    }

private:
    const eng::PhysicsWorld& m_world;
};

bool running(const eng::Engine& engine) {
    return !engine.quitRequested() && !g_stopRequested;
}

std::uint64_t (*g_heapAllocations)() = nullptr;

// Times frames run with a fixed frame time and reports the figures of the bench.
class FrameTimes {
public:
    explicit FrameTimes(std::size_t expected) {
        m_ms.reserve(expected);
        m_allocations.reserve(expected);
    }

    void run(eng::Engine& engine, eng::Desktop* desktop) {
        const std::uint64_t allocationsBefore = g_heapAllocations ? g_heapAllocations() : 0;
        const auto start = Clock::now();
        if (m_ms.empty())
            m_begin = start;
        if (m_trace) // the allocation trace's frame marks (see main.cpp)
            std::fprintf(stderr, "frame %zu %s\n", m_ms.size(), engine.scenes().activeScene().c_str());
        engine.runFrame(kFixedFrame);
        m_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (g_heapAllocations)
            m_allocations.push_back(g_heapAllocations() - allocationsBefore);
        if (desktop) {
            m_drawCalls += desktop->renderer().stats().drawCalls;
            m_instances += desktop->renderer().stats().instances;
            m_sceneMs += desktop->renderer().stats().sceneMs;
            m_gatherMs += desktop->renderer().stats().gatherMs;
        }
    }

    void print(const std::string& what, eng::Engine& engine, const eng::Desktop* desktop, int warmUp) const {
        if (m_ms.empty())
            return;
        const double total = std::chrono::duration<double>(Clock::now() - m_begin).count();
        const double n = static_cast<double>(m_ms.size());
        const double mean = std::accumulate(m_ms.begin(), m_ms.end(), 0.0) / n;
        std::vector<double> order = m_ms;
        std::sort(order.begin(), order.end());
        const double p99 = order[std::min(order.size() - 1, static_cast<std::size_t>(0.99 * n))];
        const eng::Screen& screen = engine.screen();
        std::printf("bench %s %s %dx%d: %zu frames (after %d warm-up), frame mean %.3f ms, p99 %.3f ms, "
                    "worst %.3f ms; %.1f draw calls and %.0f instances per frame; scene draw mean %.3f ms "
                    "(gathering %.3f ms); %.1f simulated seconds per real second\n",
                    what.c_str(), desktop ? "window" : "headless", screen.width(), screen.height(),
                    m_ms.size(), warmUp, mean, p99, order.back(), m_drawCalls / n, m_instances / n,
                    m_sceneMs / n, m_gatherMs / n, n * kFixedFrame / total);
        if (!m_allocations.empty()) {
            // Loads and breaks allocate; a steady frame should not.
            const auto most = *std::max_element(m_allocations.begin(), m_allocations.end());
            const auto some = std::count_if(m_allocations.begin(), m_allocations.end(),
                                            [](std::uint64_t a) { return a != 0; });
            const double all = std::accumulate(m_allocations.begin(), m_allocations.end(), 0.0);
            std::printf(
                "bench %s heap allocations: %.1f per frame, at most %llu in one frame, none in %zu of "
                "%zu frames\n",
                what.c_str(), all / n, static_cast<unsigned long long>(most),
                m_allocations.size() - static_cast<std::size_t>(some), m_allocations.size());
        }
        std::fflush(stdout);
    }

private:
    using Clock = std::chrono::steady_clock;
    std::vector<double> m_ms;
    std::vector<std::uint64_t> m_allocations; // heap allocations in each frame
    bool m_trace = std::getenv("BOOSTRUN_ALLOCATION_TRACE") != nullptr;
    double m_drawCalls = 0.0;
    double m_instances = 0.0;
    double m_sceneMs = 0.0;
    double m_gatherMs = 0.0;
    Clock::time_point m_begin;
};

// Frames with a fixed frame time as fast as they go: a run is the same for its seed, and the
// figures measure the frame's cost rather than the display's pace.
int runBench(eng::Engine& engine, eng::Desktop* desktop, int frames, const std::string& scene) {
    for (int i = 0; i < kBenchWarmUp && running(engine); ++i)
        engine.runFrame(kFixedFrame);
    FrameTimes times(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames && running(engine); ++i)
        times.run(engine, desktop);
    times.print("\"" + scene + "\"", engine, desktop, kBenchWarmUp);
    return 0;
}

int runScreenshot(eng::Engine& engine, eng::Desktop& desktop, int frames, const std::filesystem::path& file) {
    for (int i = 1; i < frames && running(engine); ++i)
        engine.runFrame(kFixedFrame);
    desktop.requestScreenshot(file);
    engine.runFrame(kFixedFrame);
    const auto& result = desktop.lastScreenshot();
    if (!result) {
        eng::log::error("screenshot {} not taken: the game stopped first", file.string());
        return 1;
    }
    return result->ok ? 0 : 1;
}

// At the display's pace: vsync waits in the swap, a cap sleeps to the frame's deadline.
// Frames at the display's pace until the game ends, or until `goOn` says no.
void runPaced(eng::Engine& engine, const eng::Desktop* desktop, const Options& options,
              const std::function<bool()>& goOn = {}) {
    const PaceClock::duration period =
        framePeriod(options.fps, options.vsync, desktop && desktop->window().vsync());
    auto last = PaceClock::now();
    auto deadline = last;
    while (running(engine) && (!goOn || goOn())) {
        const auto now = PaceClock::now();
        engine.runFrame(std::chrono::duration<double>(now - last).count());
        last = now;
        if (period > PaceClock::duration::zero()) {
            deadline = nextDeadline(deadline, PaceClock::now(), period);
            std::this_thread::sleep_until(deadline);
        }
    }
}

// The bot plays from the menu; headless it runs as fast as it can on fixed frames, in a window at
// the display's pace so it can be watched. With --screenshot it runs on fixed frames in the window
// too and takes the picture at frame --frames (default 1) while it plays on.
int runAutoplay(eng::Engine& engine, eng::Desktop* desktop, const Options& options, std::uint64_t seed,
                const LineSink& report, const RunWatch& watch) {
    eng::ScriptedInput input;
    AutoplayBot::Settings settings;
    settings.runs = *options.autoplay;
    settings.seed = seed;
    settings.takeVideos = options.autoplayVideo;
    settings.lingerFrames = watch.autoplayLinger;
    AutoplayBot bot(input, settings);
    if (report)
        bot.setReport(report);
    engine.addSystem(bot);
    engine.addSystem(input);
    // Far more than any run needs; a bot that is stuck ends with an error instead of spinning.
    const std::uint64_t frameLimit = static_cast<std::uint64_t>(settings.runs) *
                                     static_cast<std::uint64_t>(settings.runTimeLimit * 2.0 / kFixedFrame);
    const bool picture = desktop && options.screenshot;
    const std::uint64_t pictureFrame = static_cast<std::uint64_t>(std::max(1, options.frames.value_or(1)));
    // With --bench, the whole of the bot's play is timed: menus, runs, breaking walls, results.
    FrameTimes times(options.bench ? static_cast<std::size_t>(settings.runs) * 1200 : 0);
    if (desktop && !picture && !options.bench) {
        runPaced(engine, desktop, options);
    } else {
        for (std::uint64_t i = 1; i <= frameLimit && running(engine); ++i) {
            if (picture && i == pictureFrame)
                desktop->requestScreenshot(*options.screenshot);
            if (options.bench)
                times.run(engine, desktop);
            else
                engine.runFrame(kFixedFrame);
            if (watch.afterFrame)
                watch.afterFrame(engine);
        }
    }
    if (options.bench)
        times.print("autoplay of " + std::to_string(settings.runs) + " runs", engine, desktop, 0);
    engine.removeSystem(input);
    engine.removeSystem(bot);
    if (!bot.done())
        eng::log::error("autoplay: stopped after {} of {} runs", bot.completedRuns(), settings.runs);
    const bool pictureTaken = !picture || (desktop->lastScreenshot() && desktop->lastScreenshot()->ok);
    if (!pictureTaken)
        eng::log::error("screenshot {} not taken: the play ended before frame {}",
                        options.screenshot->string(), pictureFrame);
    return bot.succeeded() && pictureTaken ? 0 : 1;
}

} // namespace

void setHeapAllocationCounter(std::uint64_t (*count)()) {
    g_heapAllocations = count;
}

int run(const Options& options, const LineSink& autoplayReport, const RunWatch& watch) {
    eng::log::setVerbosity(options.verbose ? eng::log::Verbosity::Verbose
                           : options.quiet ? eng::log::Verbosity::Quiet
                                           : eng::log::Verbosity::Normal);
    if (!options.verbose && !options.quiet)
        eng::log::levelFromEnvironment(); // SPDLOG_LEVEL, which the switches override
    // Before anything else starts, so a game without its data says so in one line.
    if (!options.contentDir && eng::ui::Localisation::defaultContentFolder().empty()) {
        eng::log::error("the game's data was not found in ../share/boostrun/content beside the program; "
                        "reinstall it, or give its folder with --content-dir");
        return 1;
    }
    int stop = 0;
    std::optional<PlayerFolders> player = lockPlayerFolders(options.dataDir, stop);
    if (!player)
        return stop;
    const std::filesystem::path dataDir = player->folders.data;
    if (options.resetProgress) {
        const ResetAnswers answers{::isatty(STDIN_FILENO) == 1, options.yes, &std::cin};
        return resetProgress(dataDir, answers, std::cout, std::cerr);
    }
    openPlayerFiles(*player);

    const std::uint64_t seed = options.seed.value_or(seedFromClock());
    eng::Engine engine(seed);
    engine.setHeapCounter(g_heapAllocations); // for the inspector (F1)
    eng::PhysicsWorld physics(engine);
    if (options.contentDir)
        engine.ui().localisation().setContentFolder(*options.contentDir);
    int levelCount = 0;
    try {
        levelCount = content::registerScenes(engine.scenes(), engine.ui().localisation().contentFolder());
    } catch (const content::LevelDataError& e) {
        // Before the start scene, so nothing of the profile has been written.
        eng::log::error("level data: {}", e.what());
        return 1;
    }
    // The profile loads at its first use, in the start scene; it brings a stored level index into the list.
    game::ProFile::Configure({dataDir, storeSelector(options.store), levelCount});
    const std::string startScene = options.level.empty() ? content::kStartScene : options.level;
    if (!engine.scenes().hasScene(startScene)) {
        std::string known;
        for (const auto& name : engine.scenes().sceneNames())
            known += (known.empty() ? "" : ", ") + name;
        eng::log::error("--level {}: no such scene (scenes: {})", shownValue(startScene), known);
        return 2;
    }
    // The window comes before the start scene, whose global state reads the display's modes, and before
    // the sounds and the audio device: without a display the one line saying so is all a player sees.
    InspectorCounters inspectorCounters(physics);
    std::unique_ptr<eng::Desktop> desktop;
    if (!options.headless) {
        eng::DesktopSettings settings;
        settings.window.width = options.screenSize.width;
        settings.window.height = options.screenSize.height;
        settings.window.fullScreen = options.fullScreen;
        settings.window.hidden = options.screenshot.has_value();
        settings.window.vsync = options.vsync && !options.bench && !options.screenshot;
        settings.window.offScreenAllowed = options.screenshot || options.bench || options.frames;
        settings.window.iconSize = 64;
        settings.window.iconRgba = drawIcon(settings.window.iconSize);
        settings.screenshotFolder = dataDir;
        std::string error;
        desktop = eng::Desktop::open(engine, settings, error);
        if (!desktop) {
            eng::log::error("{}", error);
            return 1;
        }
        engine.addSystem(inspectorCounters);
    }
    // The start scene's global state takes the language the localisation starts in.
    const game::enum_Language language =
        options.language
            ? *game::languageFromCode(*options.language)
            : game::desktopLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    engine.ui().localisation().setLanguage(game::languageCode(language));
    startMedia(engine, options, player->cacheDir);
    eng::log::info("boostrun {} starting in \"{}\", data folder {}, seed {}", BOOSTRUN_VERSION, startScene,
                   dataDir.string(), seed);

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    engine.start(startScene);
    // A language or a settings-file toggle chosen in the options is what the next launch starts with.
    if (game::GameParameter* state = game::GameParameter::instace) {
        state->b_ReduceMotion = options.reduceMotion;
        state->settingChosen = [file = options.settingsFile](const char* key, const std::string& value) {
            if (const eng::IoResult saved = saveSetting(file, key, value); !saved.ok)
                eng::log::error("{} cannot be kept in {}: {}", key, file.string(), saved.error);
        };
        state->languageChosen = [keep = state->settingChosen](const std::string& code) {
            keep(game::optionOfKind(game::OptionKind::Language)->settingsKey, code);
        };
    }
    int exitCode = 0;
    if (options.autoplay) {
        exitCode = runAutoplay(engine, desktop.get(), options, seed, autoplayReport, watch);
    } else if (options.bench) {
        exitCode = runBench(engine, desktop.get(), options.frames.value_or(kBenchFrames), startScene);
    } else if (options.screenshot) {
        exitCode = runScreenshot(engine, *desktop, options.frames.value_or(1), *options.screenshot);
    } else if (options.frames) {
        // A fixed frame time keeps a run deterministic for its seed.
        for (int i = 0; i < *options.frames && running(engine); ++i)
            engine.runFrame(kFixedFrame);
    } else {
        runPaced(engine, desktop.get(), options);
    }
    // The bench goes on to the level's frame along a short and a long track, also after the bot has
    // asked to quit at the end of its play.
    if (options.bench && exitCode == 0 && !g_stopRequested &&
        !runTrackBench(engine, desktop.get(), engine.ui().localisation().contentFolder(), options.level))
        exitCode = 1;
    engine.removeSystem(inspectorCounters);
    // The last save of the session, however it ended (Quit, the window closed, a signal, the end of the
    // bot's play): what was banked must be stored before the game may say it ended well.
    bool saved = game::ProFile::SaveBeforeQuit(kLastSavePatience);
    // A player in a window is asked, and may free the disk or close the other program and retry. A
    // signal or the bot's play ends at once.
    const bool asks = desktop && !options.autoplay && !options.bench && !options.screenshot && !options.frames;
    while (!saved && asks && !g_stopRequested && game::Menu_SaveFailed::instance) {
        game::Menu_SaveFailed& question = *game::Menu_SaveFailed::instance;
        question.Show(game::ProFile::UnsavedReason());
        engine.cancelQuit();
        runPaced(engine, desktop.get(), options,
                 [&] { return question.choice() == game::Menu_SaveFailed::Choice::None; });
        if (question.choice() != game::Menu_SaveFailed::Choice::Retry)
            break; // Quit anyway, or the window closed again
        saved = game::ProFile::SaveBeforeQuit(kLastSavePatience);
    }
    if (!saved) {
        eng::log::error("progress could not be saved ({}); what this session banked is not stored",
                        game::ProFile::UnsavedReason());
        exitCode = exitCode == 0 ? 1 : exitCode;
    }
    eng::log::info("boostrun stopped after {} frames", engine.time().frameCount());
    return exitCode;
}

} // namespace app
