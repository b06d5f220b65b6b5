// The autoplay bot end to end, in-process: whole runs from the menu, the lines it reports, and the coins
// it leaves in the saved profile.
#include "app/autoplay.h"
#include "app/run.h"
#include "content/level_scene.h"
#include "persistence/profile.h"
#include "platform/log/log.h"
#include "platform/ui/localisation.h"
#include "support/case_name.h"
#include "support/globals.h"
#include "support/pinned.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Played {
    int exitCode = -1;
    std::vector<std::string> lines;
};

class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() { game::resetGlobalsForTest(); }
    ~AutoplayTest() override { game::resetGlobalsForTest(); }

    static app::Options options(const test::TempDir& dir, std::uint64_t seed, int runs) {
        app::Options o;
        o.dataDir = dir.path();
        o.headless = true;
        o.seed = seed;
        o.autoplay = runs;
        return o;
    }

    // Plays `runs` runs headless in a fresh data folder and collects what the bot reports.
    static Played play(const test::TempDir& dir, std::uint64_t seed, int runs = 2) {
        game::resetGlobalsForTest();
        Played played;
        played.exitCode = app::run(options(dir, seed, runs),
                                   [&](const std::string& line) { played.lines.push_back(line); });
        return played;
    }

    // Plays as `boostrun --headless --autoplay N` does, printing to this process's standard output,
    // and returns what was printed there. Nothing may assert meanwhile: gtest prints there too.
    static Played playToStdout(const test::TempDir& dir, std::uint64_t seed, int runs) {
        game::resetGlobalsForTest();
        const std::filesystem::path file = dir.path() / "stdout.txt";
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (saved < 0 || fd < 0)
            return {};
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
        Played played;
        played.exitCode = app::run(options(dir, seed, runs));
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            played.lines.push_back(line);
        return played;
    }

    // The coins the game saved, read back from the store as the next start would.
    static long long savedCoins() {
        game::resetGlobalsForTest();
        game::ProFile::LoadCurentPlayer();
        return game::ProFile::str_PlayerData.iCoins;
    }
};

const std::regex
    kRunLine(R"(run (\d+): (\w+), score (-?\d+), run coins (-?\d+), record (yes|no), )"
             R"((\d+\.\d\d) s, (\d+) frames(, bought ([A-Z][a-z]+ [A-Z][a-z]+|(boost|speed|jump) \d+))"
             R"((, (boost|speed|jump) \d+)*)?)");
const std::regex kSummaryLine(R"((\d+) runs, total coins (-?\d+), best (-?\d+), spent (\d+))");
const std::regex kPurchase(R"((boost|speed|jump) (\d+))");
// A vehicle on a run line: the next one of the market, by the name its tile shows.
const std::regex kVehiclePurchase(R"(bought ([A-Z][a-z]+ [A-Z][a-z]+))");

TEST_F(AutoplayTest, TwoRunsReportTheirLinesAndBankTheSummaryCoins) {
    test::TempDir dir;
    const Played played = play(dir, 7);
    ASSERT_EQ(played.exitCode, 0);
    ASSERT_EQ(played.lines.size(), 3u) << "two run lines and the summary";

    int best = 0;
    long long lineCoins = 0;
    for (int i = 0; i < 2; ++i) {
        const std::string& line = played.lines[static_cast<std::size_t>(i)];
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, kRunLine)) << line;
        EXPECT_EQ(std::stoi(m[1]), i + 1) << line;
        EXPECT_EQ(m[2].str().rfind("Level_", 0), 0u) << line;
        const int score = std::stoi(m[3]);
        const int runCoins = std::stoi(m[4]);
        EXPECT_GE(runCoins, score) << "a score pays itself: " << line;
        if (m[5] == "yes") {
            EXPECT_GE(runCoins, 2 * score) << "a record pays twice: " << line;
        }
        EXPECT_GT(std::stod(m[6]), 0.0) << line;
        EXPECT_GT(std::stoull(m[7]), 0u) << line;
        best = std::max(best, score);
        lineCoins += runCoins;
    }

    std::smatch m;
    ASSERT_TRUE(std::regex_match(played.lines[2], m, kSummaryLine)) << played.lines[2];
    EXPECT_EQ(std::stoi(m[1]), 2);
    EXPECT_EQ(std::stoi(m[3]), best);
    EXPECT_EQ(std::stoll(m[2]), lineCoins) << "each line says what its run banked";
    // A fresh profile starts without coins, so the saved ones are what these runs banked less what the
    // upgrades cost.
    EXPECT_EQ(std::stoll(m[2]) - std::stoll(m[4]), savedCoins());
}

// Between runs the bot buys the next vehicle and then the cheapest upgrades its saved coins pay for,
// through the panels: the vehicle and the levels reach the saved profile, their prices add up to what
// the summary says was spent, and a boost bought shows in a longer run later.
TEST_F(AutoplayTest, CoinsBuyTheCheapestUpgradesBetweenRuns) {
    test::TempDir dir;
    const Played played = play(dir, 7, 4);
    ASSERT_EQ(played.exitCode, 0);
    ASSERT_EQ(played.lines.size(), 5u);
    int levels[3] = {0, 0, 0}; // boost, speed, jump
    long long spent = 0;
    const std::vector<content::VehicleEntry> market =
        content::loadVehicles(eng::ui::Localisation::defaultContentFolder());
    int vehicles = 0; // beyond the first, owned from the start
    for (int i = 0; i < 4; ++i) {
        const std::string& line = played.lines[static_cast<std::size_t>(i)];
        ASSERT_TRUE(std::regex_match(line, kRunLine)) << line;
        EXPECT_EQ(i == 0, line.find("bought") == std::string::npos)
            << "nothing to spend before the first run";
        for (std::sregex_iterator it(line.begin(), line.end(), kPurchase), end; it != end; ++it) {
            const std::string what = (*it)[1];
            const int level = std::stoi((*it)[2]);
            int& held = levels[what == "boost" ? 0 : what == "speed" ? 1 : 2];
            EXPECT_EQ(level, held + 1) << "one level at a time: " << line;
            held = level;
            spent += 95LL * level;
        }
        std::smatch vehicle;
        if (std::regex_search(line, vehicle, kVehiclePurchase)) {
            ++vehicles;
            ASSERT_LT(static_cast<std::size_t>(vehicles), market.size()) << line;
            EXPECT_EQ(vehicle[1], market[static_cast<std::size_t>(vehicles)].name) << "bought in order";
            spent += market[static_cast<std::size_t>(vehicles)].price;
        }
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_match(played.lines[4], m, kSummaryLine)) << played.lines[4];
    EXPECT_EQ(std::stoll(m[4]), spent);
    EXPECT_GT(spent, 0);
    for (const int level : levels)
        EXPECT_GE(level, 1) << "the cheapest card first spreads the levels";
    game::resetGlobalsForTest();
    game::ProFile::LoadCurentPlayer();
    EXPECT_EQ(game::ProFile::str_PlayerData.i_BoostLevel, levels[0]);
    EXPECT_EQ(game::ProFile::str_PlayerData.i_AccelerationLevel, levels[1]);
    EXPECT_EQ(game::ProFile::str_PlayerData.i_JumpLevel, levels[2]);
    EXPECT_GE(vehicles, 1) << "the second vehicle is priced for the first run's coins";
    EXPECT_EQ(game::ProFile::str_PlayerData.i_Car, vehicles);
    EXPECT_EQ(game::ProFile::str_PlayerData.i_SelectCar, vehicles) << "the bot drives what it bought";
}

TEST_F(AutoplayTest, StandardOutputCarriesOnlyTheRunLinesAndTheSummary) {
    test::TempDir dir;
    eng::log::Capture log;
    const Played played = playToStdout(dir, 7, 2);
    ASSERT_EQ(played.exitCode, 0);
    EXPECT_TRUE(log.contains("starting")) << "the game logged while it played, elsewhere";
    ASSERT_EQ(played.lines.size(), 3u) << "two run lines and the summary, nothing else";
    EXPECT_TRUE(std::regex_match(played.lines[0], kRunLine)) << played.lines[0];
    EXPECT_TRUE(std::regex_match(played.lines[1], kRunLine)) << played.lines[1];
    EXPECT_TRUE(std::regex_match(played.lines[2], kSummaryLine)) << played.lines[2];
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameRunsPinned) {
    test::TempDir first, second;
    const Played a = play(first, 11);
    const Played b = play(second, 11);
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(a.lines.size(), 3u);
    EXPECT_EQ(b.exitCode, 0);
    EXPECT_EQ(a.lines, b.lines);
    std::uint64_t hash = test::kFnvOffset;
    for (const std::string& line : a.lines)
        hash = test::fnv1a(line + "\n", hash);
    test::expectPinned("autoplay.seed_11", hash, 0x217fd04dea4f82b6ull);
}

struct RunLineCase {
    const char* name;
    app::AutoplayRun run;
    const char* expected;
    friend void PrintTo(const RunLineCase& c, std::ostream* os) { *os << c.name; }
};

class DescribeRun : public ::testing::TestWithParam<RunLineCase> {};

TEST_P(DescribeRun, Formats) {
    EXPECT_EQ(app::describeRun(2, GetParam().run), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescribeRun,
    ::testing::Values(
        RunLineCase{"record",
                    {"Level_01", 172, 344, true, 21.4, 1284, ""},
                    "run 2: Level_01, score 172, run coins 344, record yes, 21.40 s, 1284 frames"},
        RunLineCase{"no_record_rounded",
                    {"Level_03", 0, 0, false, 9.996, 500, ""},
                    "run 2: Level_03, score 0, run coins 0, record no, 10.00 s, 500 frames"},
        RunLineCase{"behind_the_start",
                    {"Level_02", -3, 0, false, 0.5, 25, ""},
                    "run 2: Level_02, score -3, run coins 0, record no, 0.50 s, 25 frames"},
        RunLineCase{
            "after_purchases",
            {"Level_02", 160, 320, false, 11.5, 690, "boost 1, speed 1"},
            "run 2: Level_02, score 160, run coins 320, record no, 11.50 s, 690 frames, bought boost 1, "
            "speed 1"}),
    [](const auto& info) { return test::caseName(info.param.name); });

} // namespace
