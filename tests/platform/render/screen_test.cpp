// Screen state without a window, the multisample rule, and the display's mode list.
#include "platform/log/log.h"
#include "platform/render/screen.h"

#include <gtest/gtest.h>

namespace {

struct SamplesCase {
    int requested, hardwareMax, expected;
};

class Samples : public ::testing::TestWithParam<SamplesCase> {};

TEST_P(Samples, NearestSupported) {
    // A failing case prints the request and the limit, since the struct has no printer of its own.
    const auto& c = GetParam();
    EXPECT_EQ(eng::supportedSamples(c.requested, c.hardwareMax), c.expected)
        << c.requested << " with at most " << c.hardwareMax;
}

// An even distance rounds down: 3 lies between 2 and 4 and gives 2, 6 gives 4, 1 gives 0, while 7
// is nearer to 8. The limit caps the result, so 8 with at most 2 gives 2, and a negative request
// gives 0.
INSTANTIATE_TEST_SUITE_P(Rule, Samples,
                         ::testing::Values(SamplesCase{0, 8, 0}, SamplesCase{2, 8, 2}, SamplesCase{4, 8, 4},
                                           SamplesCase{8, 8, 8}, SamplesCase{1, 8, 0}, SamplesCase{3, 8, 2},
                                           SamplesCase{5, 8, 4}, SamplesCase{6, 8, 4}, SamplesCase{7, 8, 8},
                                           SamplesCase{16, 8, 8}, SamplesCase{-3, 8, 0}, SamplesCase{8, 4, 4},
                                           SamplesCase{4, 0, 0}, SamplesCase{8, 2, 2}));

TEST(Screen, WithoutAWindowKeepsWhatItIsToldAndRefusesNonsense) {
    eng::Screen screen;
    EXPECT_TRUE(screen.setResolution(1024, 768, true));
    EXPECT_EQ(screen.width(), 1024);
    EXPECT_EQ(screen.height(), 768);
    EXPECT_TRUE(screen.fullScreen());
    eng::log::Capture log;
    // A refused call must leave both the size and the full-screen flag from the accepted call
    // untouched, although false is passed here.
    EXPECT_FALSE(screen.setResolution(0, 0, false));
    EXPECT_FALSE(screen.setResolution(99999, 99999, false));
    EXPECT_EQ(screen.width(), 1024);
    EXPECT_TRUE(screen.fullScreen());
    EXPECT_EQ(log.count("refused"), 2u);
}

TEST(Screen, WithAWindowTheWindowDecides) {
    struct Recorder : eng::ScreenBackend {
        eng::Screen* screen = nullptr;
        int calls = 0;
        void applyResolution(int w, int, bool fullScreen, int) override {
            ++calls;
            // The size is written back from inside the call, so the screen ends at 800x600
            // although 800x700 was asked for.
            screen->reportSize(w, 600); // this display only does 600 lines
            screen->reportFullScreen(fullScreen);
        }
    } window;
    // Declared after the window, so it is destroyed first and its backend pointer never outlives
    // the window.
    eng::Screen screen;
    window.screen = &screen;
    screen.setBackend(&window);
    screen.setResolution(800, 700, false);
    screen.setFullScreen(true);
    // One call per setter: changing only the full-screen flag also goes through applyResolution,
    // and the reports made inside it must not trigger another.
    EXPECT_EQ(window.calls, 2);
    EXPECT_EQ(screen.width(), 800);
    EXPECT_EQ(screen.height(), 600);
    EXPECT_TRUE(screen.fullScreen());
}

TEST(Screen, ModesSmallestFirstWithoutRepeatsKeepingRefreshRates) {
    // Six entries become three: the 0x0 mode and the two repeats go, while 1920x1080 stays twice
    // because 60 and 144 Hz differ.
    const auto modes = eng::normaliseResolutions(
        {{1920, 1080, 60}, {1280, 720, 60}, {1920, 1080, 144}, {1280, 720, 60}, {0, 0, 0}, {1920, 1080, 60}});
    EXPECT_EQ(modes, (std::vector<eng::Resolution>{{1280, 720, 60}, {1920, 1080, 60}, {1920, 1080, 144}}));
}

} // namespace
