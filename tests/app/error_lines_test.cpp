// The built executable as a player or a script meets it: each failure is one line on stderr (two for
// a usage error, with where to look) and its exit code; how much the log says on stderr.
#include "platform/store/files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kGame = BOOSTRUN_EXECUTABLE;

// No display of any kind, as on a server or a text console.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

std::string shownLines(const test::ChildRun& run) {
    return "stderr:\n" + run.err + "stdout:\n" + run.out;
}

struct LineCase {
    const char* name;
    std::vector<std::string> args; // after --data-dir
    const char* settings;          // settings.ini, when not empty
    bool locked;                   // another process holds the data folder
    int exitCode;
    std::vector<const char*> lines; // what each line of stderr says, and so how many there are
    bool settingsFifo = false;      // settings.ini is a FIFO with no writer, which a plain open waits on
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ErrorLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ErrorLines, OneClearLineAndItsExitCode) {
    const LineCase& c = GetParam();
    test::TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    if (*c.settings)
        std::ofstream(data / "settings.ini") << c.settings;
    if (c.settingsFifo) {
        ASSERT_EQ(::mkfifo((data / "settings.ini").c_str(), 0644), 0);
    }
    std::optional<eng::FolderLock> otherCopy;
    if (c.locked) {
        otherCopy.emplace(data);
        ASSERT_EQ(otherCopy->status(), eng::FolderLock::Status::held);
    }
    std::vector<std::string> args{"--data-dir", data.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const test::ChildRun run = test::runChild(kGame, args, {{}, kNoDisplay}, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << shownLines(run);
    const auto lines = run.errLines();
    ASSERT_EQ(lines.size(), c.lines.size()) << shownLines(run);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << "line " << i + 1 << ": " << lines[i];
    EXPECT_EQ(run.out, "");
    // Nothing was started before the line: no sounds synthesised, no profile written.
    EXPECT_FALSE(std::filesystem::exists(data / "sounds.cache"));
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite3"));
}

constexpr const char* kTryHelp = "Try --help for more information.";
const std::string kHugeSettings = "#" + std::string(69998, '-') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorLines,
    ::testing::Values(
        LineCase{"no_display", {}, "", false, 1, {"] no display to open a window on"}},
        LineCase{
            "no_display_autoplay", {"--autoplay", "1"}, "", false, 1, {"] no display to open a window on"}},
        LineCase{"data_folder_locked",
                 {"--headless"},
                 "",
                 true,
                 1,
                 {"] boostrun is already running with data folder"}},
        LineCase{"data_folder_locked_windowed", {}, "", true, 1, {"] boostrun is already running"}},
        LineCase{"bad_value", {"--frames", "0"}, "", false, 2, {"--frames must be 1 or more", kTryHelp}},
        LineCase{"bad_fps", {"--fps", "fast"}, "", false, 2, {"--fps must be a whole number", kTryHelp}},
        LineCase{"unknown_option", {"--frmaes", "5"}, "", false, 2, {"not expected", kTryHelp}},
        LineCase{"quiet_and_verbose",
                 {"--quiet", "--verbose"},
                 "",
                 false,
                 2,
                 {"--quiet cannot be used with --verbose", kTryHelp}},
        LineCase{"bad_setting",
                 {"--headless"},
                 "vsync = sometimes\n",
                 false,
                 2,
                 {"settings.ini:1: --vsync must be on or off", kTryHelp}},
        LineCase{"settings_a_fifo",
                 {"--headless"},
                 "",
                 false,
                 2,
                 {"settings.ini: not a plain file (a FIFO)", kTryHelp},
                 true},
        LineCase{"settings_too_large",
                 {"--headless"},
                 kHugeSettings.c_str(),
                 false,
                 2,
                 {"settings.ini: it is 70000 bytes, more than the 65536 it may hold", kTryHelp}}),
    [](const auto& info) { return std::string(info.param.name); });

// scripts/play says there is no display before it installs or builds anything, on stderr, and fails.
TEST(PlayScript, WithoutADisplayItStopsAtOnceOnStderr) {
    test::TempDir dir;
    const auto started = std::chrono::steady_clock::now();
    const test::ChildRun run = test::runChild(std::filesystem::path(BOOSTRUN_SOURCE_DIR) / "scripts" / "play",
                                              {}, {{}, kNoDisplay}, dir.path());
    EXPECT_EQ(run.exitCode, 1) << shownLines(run);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("No display found", 0), 0u) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "nothing was built";
}

// How much of the log reaches stderr (a short headless run, which logs info and debug lines), and what
// the log file keeps.
struct LevelCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> spdlogLevel;
    const char* settings;
    bool info;     // on stderr
    bool debug;    // on stderr
    bool fileInfo; // in boostrun.log
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class LogLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LogLevel, ReachesStderrAndTheLogFile) {
    const LevelCase& c = GetParam();
    test::TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    if (*c.settings)
        std::ofstream(data / "settings.ini") << c.settings;
    std::vector<std::string> args{"--data-dir", data.string(), "--headless", "--frames", "3", "--seed", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::ChildEnvironment env{{}, {"SPDLOG_LEVEL"}};
    if (c.spdlogLevel)
        env.set.emplace_back("SPDLOG_LEVEL", *c.spdlogLevel);

    const test::ChildRun run = test::runChild(kGame, args, env, dir.path());
    ASSERT_EQ(run.exitCode, 0) << shownLines(run);
    EXPECT_EQ(run.err.find("] [info] ") != std::string::npos, c.info) << run.err;
    EXPECT_EQ(run.err.find("] [debug] ") != std::string::npos, c.debug) << run.err;
    std::ifstream logFile(data / "boostrun.log");
    const std::string logged(std::istreambuf_iterator<char>(logFile), {});
    EXPECT_EQ(logged.find("] [info] boostrun stopped after 3 frames") != std::string::npos, c.fileInfo)
        << logged;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogLevel,
    ::testing::Values(
        LevelCase{"normal", {}, std::nullopt, "", true, false, true},
        LevelCase{"quiet", {"--quiet"}, std::nullopt, "", false, false, true},
        LevelCase{"verbose", {"--verbose"}, std::nullopt, "", true, true, true},
        LevelCase{"quiet_from_the_file", {}, std::nullopt, "quiet = true\n", false, false, true},
        LevelCase{
            "command_line_over_the_file", {"--quiet"}, std::nullopt, "verbose = true\n", false, false, true},
        LevelCase{"spdlog_level_debug", {}, "debug", "", true, true, true},
        LevelCase{"spdlog_level_warn", {}, "warn", "", false, false, false},
        LevelCase{"switch_over_spdlog_level", {"--quiet"}, "debug", "", false, false, true},
        LevelCase{"spdlog_level_unknown", {}, "chatty", "", true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
