/*
 * Drives eng::Timers with hand-picked clock values and records which callbacks run. Each timer is
 * set with a deadline, an owner number and a callback; run fires what is due, and cancelOwner
 * drops the timers of one owner.
 */
#include "platform/time/timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Timers, FireByDeadlineThenInOrderSet) {
    eng::Timers timers;
    std::vector<std::string> fired;
    timers.at(2.0, 1, [&] { fired.push_back("b"); });
    timers.at(1.0, 1, [&] { fired.push_back("a"); });
    timers.at(2.0, 2, [&] { fired.push_back("c"); });
    timers.at(3.0, 2, [&] { fired.push_back("late"); });

    timers.run(0.999);
    EXPECT_TRUE(fired.empty());
    timers.run(2.0); // a deadline equal to the clock is due
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(timers.pending(), 1u);
}

TEST(Timers, RoutineSetWhileRunningWaitsForNextRun) {
    eng::Timers timers;
    int runs = 0;
    // The lambda refers to itself through this named std::function, so the variable must outlive
    // the timers' runs.
    std::function<void()> rearm = [&] {
        ++runs;
        timers.at(0.0, 1, rearm); // already due: must still wait
    };
    timers.at(0.0, 1, rearm);
    timers.run(1.0);
    EXPECT_EQ(runs, 1);
    timers.run(1.0);
    EXPECT_EQ(runs, 2);
}

TEST(Timers, CancelOwnerAlsoInsideARun) {
    eng::Timers timers;
    std::vector<int> fired;
    timers.at(1.0, 7, [&] { fired.push_back(1); });
    // Owner 9 is due in this same run but was set later, so cancelling it here still stops it.
    timers.at(1.0, 8, [&] {
        fired.push_back(2);
        timers.cancelOwner(9);
    });
    timers.at(1.0, 9, [&] { fired.push_back(3); });
    timers.at(1.0, 7, [&] { fired.push_back(4); });
    timers.cancelOwner(7);
    timers.run(5.0);
    EXPECT_EQ(fired, (std::vector<int>{2}));
    EXPECT_EQ(timers.pending(), 0u);
}

} // namespace
