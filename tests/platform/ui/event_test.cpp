// Callback lists: what a callback may do to its own list while the list is being called, and that a
// call copies nothing (a tween's finish callback runs every time a panel fades in).
#include "platform/ui/event.h"

#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct ListCase {
    const char* what;
    // What the first callback does to the list during the first call.
    enum class Act { Nothing, Clear, Add, ClearThenAdd } act;
    std::string firstCall;  // the callbacks run by the first call, in order
    std::string secondCall; // and by the next call
};

class EventDuringCall : public ::testing::TestWithParam<ListCase> {};

TEST_P(EventDuringCall, ChangesTakeEffectAfterTheCall) {
    const ListCase& c = GetParam();
    eng::ui::Event<> event;
    std::string ran;
    bool acted = false;
    event.add([&] {
        ran += 'a';
        if (acted)
            return;
        acted = true;
        if (c.act == ListCase::Act::Clear || c.act == ListCase::Act::ClearThenAdd)
            event.clear();
        if (c.act == ListCase::Act::Add || c.act == ListCase::Act::ClearThenAdd)
            event.add([&] { ran += 'x'; });
    });
    event.add([&] { ran += 'b'; });
    event();
    EXPECT_EQ(ran, c.firstCall) << c.what;
    ran.clear();
    event();
    EXPECT_EQ(ran, c.secondCall) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Event, EventDuringCall,
                         ::testing::Values(ListCase{"nothing changes", ListCase::Act::Nothing, "ab", "ab"},
                                           ListCase{"a clear ends the call", ListCase::Act::Clear, "a", ""},
                                           ListCase{"an added one waits for the next call",
                                                    ListCase::Act::Add, "ab", "abx"},
                                           ListCase{"a clear then an add leaves only the added one",
                                                    ListCase::Act::ClearThenAdd, "a", "x"}));

TEST(Event, CallsLargeCallbacksWithoutAllocating) {
    eng::ui::Event<int> event;
    std::array<long, 8> big{}; // well past std::function's inline room
    long sum = 0;
    event.add([big, &sum](int v) { sum += v + big[0]; });
    event.add([big, &sum](int v) { sum += 2 * v + big[7]; });
    test::AllocationCounter counter;
    for (int i = 0; i < 10; ++i)
        event(1);
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(sum, 30) << "both callbacks ran at every call";
}

} // namespace
