#include "app/frame_cap.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using app::PaceClock;

TEST(FrameCap, PeriodOfTheCapOrOfTheFallback) {
    struct Case {
        int fps;
        bool vsyncWanted;
        bool vsyncInEffect;
        std::chrono::microseconds period;
    };
    const Case cases[] = {
        {50, true, true, 20ms},    // a cap holds with vsync too
        {50, false, false, 20ms},  // and without
        {0, true, true, 0ms},      // vsync alone paces the swap
        {0, false, false, 0ms},    // vsync off and no cap: as fast as it goes
        {0, true, false, 16666us}, // refused, or no window: 60 a second
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fps << " fps, vsync wanted " << c.vsyncWanted << ", in effect " << c.vsyncInEffect);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(
                      app::framePeriod(c.fps, c.vsyncWanted, c.vsyncInEffect)),
                  c.period);
    }
}

// The deadline moves on by whole periods, not from when a frame happened to finish, so a 50 fps cap
// gives 50 frames a second while each frame takes part of its 20 ms; a late frame does not make the
// next ones rush.
TEST(FrameCap, DeadlinesKeepTheirCadence) {
    const PaceClock::time_point t0{};
    struct Case {
        const char* name;
        PaceClock::duration frameEnd; // after t0, the deadline of the frame before
        PaceClock::duration next;     // the next deadline, after t0
    };
    const Case cases[] = {
        {"early", 3ms, 20ms},
        {"just_in_time", 19ms, 20ms},
        {"late", 27ms, 27ms},
        {"far_behind", 95ms, 95ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::nextDeadline(t0, t0 + c.frameEnd, 20ms), t0 + c.next);
    }
}

} // namespace
