// The engine's allocation count per frame, as the inspector shows it: the last frame's, and the
// worst since the scene loaded, leaving out the frame that built the scene.
#include "platform/engine/debug_counters.h"
#include "platform/engine/engine.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the program's heap count, so each frame's figure is exactly what the test makes.
std::uint64_t g_count = 0;
std::uint64_t fakeCount() {
    return g_count;
}

struct FrameCase {
    const char* what;
    std::vector<int> perFrame; // made in each frame's update; -1: that frame loads the scene again
    std::uint64_t last;
    std::uint64_t worst;
};

class FrameAllocations : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameAllocations, LastAndWorstSinceLoad) {
    const FrameCase& c = GetParam();
    test::Journal journal;
    eng::Engine engine;
    engine.setHeapCounter(&fakeCount);
    int made = 0;
    bool reload = false;
    auto build = [&](eng::Scene& s) {
        test::Recorder& r = s.createObject("maker").addComponent<test::Recorder>(journal, "maker");
        r.atUpdate = [&](test::Recorder& self) {
            g_count += static_cast<std::uint64_t>(made);
            if (reload)
                self.engine()->scenes().loadScene("Level");
        };
    };
    engine.scenes().registerScene("Level", build);
    ASSERT_TRUE(engine.start("Level"));
    engine.runFrame(0.0);
    for (int n : c.perFrame) {
        reload = n < 0;
        // A load builds the scene: its own allocations are the builder's, made the same frame.
        made = reload ? 500 : n;
        engine.runFrame(1.0 / 60.0);
    }
    EXPECT_EQ(engine.lastFrameAllocations(), c.last) << c.what;
    EXPECT_EQ(engine.worstAllocationsSinceLoad(), c.worst) << c.what;
    EXPECT_EQ(engine.counters().get(eng::Engine::kLastFrameAllocations), static_cast<double>(c.last));
    EXPECT_EQ(engine.counters().get(eng::Engine::kWorstAllocationsSinceLoad), static_cast<double>(c.worst));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, FrameAllocations,
    ::testing::Values(FrameCase{"steady frames", {0, 0, 0}, 0, 0},
                      FrameCase{"one busy frame among quiet ones", {0, 7, 0, 2}, 2, 7},
                      FrameCase{"the load frame is left out of the worst", {9, -1, 0}, 0, 0},
                      FrameCase{"the worst starts afresh after a load", {30, -1, 3, 1}, 1, 3},
                      FrameCase{"a loading frame is still the last frame", {4, -1}, 500, 0}));

TEST(FrameAllocations, NoCounterPublishesNothing) {
    eng::Engine engine;
    engine.scene().createObject("o");
    engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(engine.counters().has(eng::Engine::kLastFrameAllocations));
    EXPECT_EQ(engine.lastFrameAllocations(), 0u);
}

} // namespace
