// The frame cap as a player's window runs it: the built executable under a display, stopped as a window
// manager would stop it, counting the frames it drew between its start and stop lines.
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Seconds since midnight of a log line's "[YYYY-MM-DD HH:MM:SS.mmm]" stamp.
std::optional<double> stampOf(const std::string& line) {
    int h = 0, m = 0, s = 0, ms = 0;
    if (std::sscanf(line.c_str(), "[%*d-%*d-%*d %d:%d:%d.%d]", &h, &m, &s, &ms) != 4)
        return std::nullopt;
    return h * 3600.0 + m * 60.0 + s + ms / 1000.0;
}

struct PaceCase {
    const char* name;
    std::vector<std::string> args;
    double lowest; // frames a second
    double highest;
};

void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(WindowPace, FramesASecondBetweenStartAndStop) {
    const PaceCase& c = GetParam();
    test::TempDir dir;
    std::vector<std::string> args{"--data-dir", (dir.path() / "data").string(), "--screensize", "320x180",
                                  "--seed", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::ChildRun run =
        test::runChild(BOOSTRUN_EXECUTABLE, args, {}, dir.path(), std::chrono::milliseconds(3000));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::optional<double> start, stop;
    int frames = -1;
    for (const std::string& line : run.errLines()) {
        if (line.find("] [info] boostrun ") != std::string::npos && line.find(" starting in ") != std::string::npos)
            start = stampOf(line);
        if (const auto at = line.find("] [info] boostrun stopped after "); at != std::string::npos) {
            stop = stampOf(line);
            std::sscanf(line.c_str() + at, "] [info] boostrun stopped after %d frames", &frames);
        }
    }
    ASSERT_TRUE(start && stop && frames > 0) << run.err;
    const double seconds = *stop - *start + (*stop < *start ? 86400.0 : 0.0);
    ASSERT_GT(seconds, 1.0) << run.err;
    const double rate = frames / seconds;
    EXPECT_GE(rate, c.lowest) << frames << " frames in " << seconds << " s";
    EXPECT_LE(rate, c.highest) << frames << " frames in " << seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPace,
    ::testing::Values(PaceCase{"capped", {"--vsync", "off", "--fps", "10"}, 6.0, 11.0},
                      // The same small window goes far faster uncapped, so the cap is what holds it.
                      PaceCase{"uncapped", {"--vsync", "off", "--fps", "0"}, 20.0, 1e9}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
