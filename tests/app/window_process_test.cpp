// The built executable with a window, as a player runs it: the frame cap, counted between the start and
// stop lines of a run stopped as a window manager would stop it; and the audio libraries' messages, kept
// off stderr unless asked for.
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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
    std::vector<std::string> args{
        "--data-dir", (dir.path() / "data").string(), "--screensize", "320x180", "--seed", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::ChildRun run =
        test::runChild(BOOSTRUN_EXECUTABLE, args, {}, dir.path(), std::chrono::milliseconds(3000));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::optional<double> start, stop;
    int frames = -1;
    for (const std::string& line : run.errLines()) {
        if (line.find("] [info] boostrun ") != std::string::npos &&
            line.find(" starting in ") != std::string::npos)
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

// ALSA without a device (an empty configuration) and OpenAL Soft made to use it: both libraries then
// say so on stderr, whatever sound card the machine has.
struct NoiseCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<const char*> foreign; // the lines not of the game's log that stderr shows
};

void PrintTo(const NoiseCase& c, std::ostream* os) {
    *os << c.name;
}

class AudioNoise : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(AudioNoise, OnlyWhatIsAskedForReachesStderr) {
    const NoiseCase& c = GetParam();
    test::TempDir dir;
    std::ofstream(dir.path() / "asound.conf") << "";
    test::ChildEnvironment env{
        {{"ALSA_CONFIG_PATH", (dir.path() / "asound.conf").string()}, {"ALSOFT_DRIVERS", "alsa"}},
        {"ALSOFT_LOGLEVEL"}};
    env.set.insert(env.set.end(), c.env.begin(), c.env.end());
    std::vector<std::string> args{
        "--data-dir", (dir.path() / "data").string(), "--screensize", "320x180", "--frames", "2", "--seed",
        "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::ChildRun run = test::runChild(BOOSTRUN_EXECUTABLE, args, env, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Every line is the game's own log line or one of those expected, and each expected one is there.
    const auto expected = [&](const std::string& line) {
        return std::any_of(c.foreign.begin(), c.foreign.end(),
                           [&](const char* prefix) { return line.rfind(prefix, 0) == 0; });
    };
    std::vector<std::string> lines = run.errLines();
    for (const std::string& line : lines)
        EXPECT_TRUE(stampOf(line) || expected(line)) << "unexpected line: " << line;
    for (const char* prefix : c.foreign)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }))
            << prefix << " in\n"
            << run.err;
    // The game's own warning is there either way.
    EXPECT_NE(run.err.find("] [warning] audio: no output device opens; the game runs silent"),
              std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioNoise,
    ::testing::Values(NoiseCase{"silenced", {}, {}, {}},
                      NoiseCase{"verbose", {"--verbose"}, {}, {"ALSA lib ", "AL lib: (EE) "}},
                      // A level set by hand is the player's choice; ALSA stays quiet.
                      NoiseCase{
                          "openal_level_set_by_hand", {}, {{"ALSOFT_LOGLEVEL", "1"}}, {"AL lib: (EE) "}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
