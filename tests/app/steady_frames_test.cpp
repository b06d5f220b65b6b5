// Whole runs as the autoplay bot plays them, with every heap allocation counted (Bullet's too): once
// the first run has warmed the buffers and pools, a frame that is not near a scene load or a change
// in the physics world (a wall breaking, the driver thrown out, debris cleared) allocates nothing,
// whether the menu waits, the vehicle runs up, the driver flies or the results are shown.
#include "app/run.h"
#include "platform/engine/engine.h"
#include "platform/engine/heap_count.h"
#include "platform/physics/physics_world.h"
#include "run/level_handler.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum class Phase { Menu, RunUp, Flight, Results, Count };
constexpr std::array<const char*, static_cast<std::size_t>(Phase::Count)> kPhaseNames{"menu", "run-up",
                                                                                      "flight", "results"};

Phase phaseOf(const game::LevelHandler* level) {
    using S = game::enumLevelHandlerState;
    if (!level)
        return Phase::Menu;
    switch (level->en_LevelHandlerState) {
    case S::LEVEL_IDLE:
        return Phase::Menu;
    case S::LEVEL_START:
    case S::LEVEL_ACCELERATION:
        return Phase::RunUp;
    case S::LEVEL_JUMP:
    case S::LEVEL_PLAY:
        return Phase::Flight;
    default:
        return level->b_ShowResults ? Phase::Results : Phase::Flight;
    }
}

struct Frame {
    std::uint64_t allocations = 0;
    std::uint64_t loads = 0;
    Phase phase = Phase::Menu;
    // What changes when something joins or leaves the physics world.
    std::uint64_t removalWork = 0;
    std::size_t bodies = 0;
    std::size_t heldOut = 0; // held pieces join Bullet when they are let go
    std::size_t staticColliders = 0;
};

TEST(SteadyFrames, AutoplayAllocatesNothingAwayFromLoadsAndBreaks) {
    constexpr int kLinger = 120;
    // Before the first world: Bullet frees each block with the allocator of the moment.
    eng::setPhysicsAllocator(&eng::countedAllocation);
    game::resetGlobalsForTest();
    test::TempDir dir;
    app::Options options;
    options.dataDir = dir.path();
    options.headless = true;
    options.seed = 7;
    options.autoplay = 3;

    std::vector<Frame> frames;
    frames.reserve(20000); // the watcher itself must not allocate
    std::uint64_t last = eng::heapAllocations();
    app::RunWatch watch;
    watch.autoplayLinger = kLinger; // time to look at the menu and the results, as a player would
    watch.afterFrame = [&](eng::Engine& engine) {
        Frame f;
        const std::uint64_t now = eng::heapAllocations();
        f.allocations = now - last;
        f.loads = engine.scenes().loadCount();
        f.phase = phaseOf(game::LevelHandler::instace);
        if (const auto* physics = engine.scene().services().find<eng::PhysicsWorld>()) {
            const eng::PhysicsStats s = physics->stats();
            f.removalWork = s.removalWork;
            f.bodies = s.bodies;
            f.heldOut = s.heldOut;
            f.heldOut = s.heldOut;
            f.staticColliders = s.staticColliders;
        }
        if (frames.size() < frames.capacity())
            frames.push_back(f);
        last = eng::heapAllocations();
    };
    const int exitCode = app::run(
        options, [](const std::string&) {}, watch);
    game::resetGlobalsForTest();
    ASSERT_EQ(exitCode, 0);
    ASSERT_LT(frames.size(), frames.capacity());

    constexpr int kAfterLoad = 30;  // the new scene's first frames start things up
    constexpr int kAfterEvent = 10; // a break's pieces meet each other for the first time
    std::array<int, static_cast<std::size_t>(Phase::Count)> steady{};
    int sinceLoad = 0, sinceEvent = 0, runsStarted = 0;
    bool wasRunUp = false;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const Frame& before = frames[i - 1];
        sinceLoad = f.loads != before.loads ? 0 : sinceLoad + 1;
        const bool event = f.removalWork != before.removalWork || f.bodies != before.bodies ||
                           f.heldOut != before.heldOut || f.staticColliders != before.staticColliders;
        sinceEvent = event ? 0 : sinceEvent + 1;
        const bool runUp = f.phase == Phase::RunUp;
        runsStarted += runUp && !wasRunUp;
        wasRunUp = runUp;
        // The first run meets everything for the first time: pools and buffers grow to their size.
        if (runsStarted < 2 || sinceLoad < kAfterLoad || sinceEvent < kAfterEvent)
            continue;
        ++steady[static_cast<std::size_t>(f.phase)];
        EXPECT_EQ(f.allocations, 0u) << "frame " << i << " ("
                                     << kPhaseNames[static_cast<std::size_t>(f.phase)] << ", run "
                                     << runsStarted << ")";
    }
    EXPECT_EQ(runsStarted, 3);
    // The premise: each phase had steady frames to measure, enough of them to mean something.
    for (std::size_t p = 0; p < steady.size(); ++p)
        EXPECT_GE(steady[p], kLinger / 2) << "steady " << kPhaseNames[p] << " frames measured";
}

} // namespace
