// Start-up end to end, in-process: a headless run of the start scene writes the default profile.
#include "app/run.h"
#include "audio/sound_bank.h"
#include "platform/log/log.h"
#include "platform/store/files.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/localisation.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

class RunTest : public ::testing::Test {
protected:
    test::TempDir dir;
    RunTest() { game::resetGlobalsForTest(); }
    ~RunTest() override { game::resetGlobalsForTest(); }

    app::Options headless(app::StoreKind store) {
        app::Options o;
        o.dataDir = dir.path();
        o.headless = true;
        o.frames = 100;
        o.seed = 1;
        o.store = store;
        return o;
    }
};

TEST_F(RunTest, HeadlessFramesWriteTheDefaultPreferences) {
    ASSERT_EQ(app::run(headless(app::StoreKind::Prefs)), 0);
    eng::PrefsStore prefs(dir.path() / "prefs.sqlite3");
    EXPECT_TRUE(prefs.hasKey("Tiberlok_2_Ver"));
    EXPECT_EQ(prefs.getString("Ad_sPlayerName"), "Player_0");
    EXPECT_EQ(prefs.getInt("Ad_CurLevel"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "boostrun.log"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Wendagrove_01"));
}

TEST_F(RunTest, BinaryStoreWritesTheProfileFile) {
    ASSERT_EQ(app::run(headless(app::StoreKind::Binary)), 0);
    const auto file = dir.path() / "Wendagrove_01" / "ProFile.dat";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 281u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.sqlite3"));
}

TEST_F(RunTest, HeadlessRunSynthesisesTheSoundsAndStartsTheAdsAsConfigured) {
    app::Options o = headless(app::StoreKind::Prefs);
    o.ads = eng::AdBehaviour::Never;
    o.adsGameId = "7654321";
    eng::log::Capture log;
    ASSERT_EQ(app::run(o), 0);
    const std::string synthesised =
        "sounds: " + std::to_string(game::synthesisedSounds().size()) + " clips synthesised";
    EXPECT_EQ(log.count(synthesised), 1u);
    EXPECT_EQ(log.count("initialised for game 7654321 (never"), 1u);
    EXPECT_EQ(log.count("audio:"), 0u) << "headless never tries a device";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "sounds.cache"));
}

TEST_F(RunTest, HeadlessNeverStartsSdlVideo) {
    ASSERT_EQ(app::run(headless(app::StoreKind::Prefs)), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "no window, no GL context, no SDL video";
}

// A copy of the game's content with one level file broken: the game refuses to start, says which
// file, field and problem, and writes no profile.
TEST_F(RunTest, ABrokenLevelFileStopsTheStartAndSavesNothing) {
    struct Case {
        const char* replace; // the first text in Level_03.json that starts with this...
        const char* with;    // ...up to its next comma, becomes this
        const char* message;
    };
    const Case cases[] = {
        {"\"trackLength\"", "\"trackLen\": 300", "Level_03.json: trackLength: is missing"},
        {"\"trackLength\"", "\"trackLength\": 1e309",
         "Level_03.json: trackLength: is a number beyond the range of a double"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::TempDir content;
        const auto installed = eng::ui::Localisation::defaultContentFolder();
        std::filesystem::copy(installed, content.path(), std::filesystem::copy_options::recursive);
        const auto file = content.path() / "levels" / "Level_03.json";
        std::string text = test::readText(file);
        const auto at = text.find(c.replace);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find(',', at) - at, c.with);
        test::writeText(file, text);

        app::Options o = headless(app::StoreKind::Prefs);
        o.contentDir = content.path();
        eng::log::Capture log;
        EXPECT_EQ(app::run(o), 1);
        EXPECT_EQ(log.count(c.message), 1u);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.sqlite3"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "Wendagrove_01"));
    }
}

// Another content folder with fewer levels and vehicles plays the first of each, and the stored
// level and vehicle stay as they were won: back on the normal content, the player has them again.
TEST_F(RunTest, AShorterContentFolderPlaysItsFirstLevelAndVehicleWithoutRewritingTheProfile) {
    {
        eng::PrefsStore prefs(dir.path() / "prefs.sqlite3");
        prefs.setInt("Tiberlok_2_Ver", 1);
        prefs.setInt("Ad_i_CurentLevel", 3);
        prefs.setInt("Ad_i_Car", 2);
        prefs.setInt("Ad_Bo01", 2); // the third vehicle, owned and selected
        ASSERT_TRUE(prefs.save());
    }
    test::TempDir content;
    std::filesystem::copy(eng::ui::Localisation::defaultContentFolder(), content.path(),
                          std::filesystem::copy_options::recursive);
    for (const char* level : {"Level_03.json", "Level_04.json", "Level_05.json"})
        std::filesystem::remove(content.path() / "levels" / level);
    nlohmann::json vehicles = nlohmann::json::parse(test::readText(content.path() / "vehicles.json"));
    while (vehicles["vehicles"].size() > 2)
        vehicles["vehicles"].erase(vehicles["vehicles"].size() - 1);
    test::writeText(content.path() / "vehicles.json", vehicles.dump());

    app::Options o = headless(app::StoreKind::Prefs);
    o.contentDir = content.path();
    o.frames = 600; // through the splash into the first level's menu, which builds the vehicle
    {
        eng::log::Capture log;
        ASSERT_EQ(app::run(o), 0);
        EXPECT_EQ(log.count("level index 3, past this content's 2 levels; playing the first"), 1u);
        EXPECT_EQ(log.count("vehicle 2 is selected, but this content lists 2; vehicle 0 is built"), 1u);
    }
    eng::PrefsStore after(dir.path() / "prefs.sqlite3");
    EXPECT_EQ(after.getInt("Ad_i_CurentLevel", -1), 3) << "no progress was made here: kept as stored";
    EXPECT_EQ(after.getInt("Ad_Bo01", -1), 2);
}

TEST_F(RunTest, ASecondCopyOnTheSameDataFolderSaysSoAndExitsOne) {
    const eng::FolderLock firstCopy(dir.path());
    ASSERT_EQ(firstCopy.status(), eng::FolderLock::Status::held);
    eng::log::Capture log;
    EXPECT_EQ(app::run(headless(app::StoreKind::Prefs)), 1);
    EXPECT_EQ(log.count("boostrun is already running with data folder " + dir.path().string()), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.sqlite3")) << "the profile is not touched";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "boostrun.log"));

    // Another data folder is another player's: it starts.
    test::TempDir other;
    app::Options o = headless(app::StoreKind::Prefs);
    o.dataDir = other.path();
    EXPECT_EQ(app::run(o), 0);
}

// The last save of a session waits for another process's lock on the store: held throughout, the game
// says that progress could not be saved and exits 1 (it used to exit 0 with the store behind its own
// report); let go as the play ends, the game stores what it banked and exits 0. One case a process:
// the game's globals are made for one session.
class LastSave : public RunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LastSave, WaitsForALockAndOneThatFailsEndsTheGameWithOne) {
    const bool letGo = GetParam();
    const auto file = dir.path() / "prefs.sqlite3";
    {
        eng::PrefsStore fresh(file); // a store that exists, with no coins
        fresh.setInt("Tiberlok_2_Ver", 1);
        ASSERT_TRUE(fresh.save());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The write lock: the game still loads, and every save is refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    app::Options o = headless(app::StoreKind::Prefs);
    o.frames.reset();
    o.autoplay = 1;
    int banked = -1;
    eng::log::Capture log;
    const int code = app::run(o, [&](const std::string& line) {
        const std::string summary = "1 runs, total coins ";
        if (line.rfind(summary, 0) != 0)
            return;
        banked = std::stoi(line.substr(summary.size()));
        if (letGo)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    sqlite3_close(other);
    ASSERT_GT(banked, 0);
    const auto saysCannotSave = [](const std::string& line) { return line.find("cannot save preferences") == 0; };
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), saysCannotSave), 1)
        << "said once, tried again at every save point";
    const eng::PrefsStore after(file);
    if (letGo) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(log.count("progress could not be saved"), 0u);
        EXPECT_EQ(after.getInt("Ad_iCoins", 0), banked) << "what the report said is stored";
    } else {
        EXPECT_EQ(code, 1);
        EXPECT_EQ(log.count("progress could not be saved ("), 1u);
        EXPECT_EQ(after.getInt("Ad_iCoins", 0), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LastSave, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "let_go_as_the_play_ends" : "held"; });

TEST_F(RunTest, UnknownStartSceneExitsTwo) {
    app::Options o = headless(app::StoreKind::Prefs);
    o.level = "NoSuchScene";
    EXPECT_EQ(app::run(o), 2);
}

// --bench goes on to the first level's frame along a 500 m and a 5 km track, at the start, the
// middle and the end, with and without its land; the long track keeps no more objects alive. Also
// after the bot's play, which ends by asking the game to quit.
class BenchRun : public RunTest, public ::testing::WithParamInterface<int> {};

TEST_P(BenchRun, ComparesTheFrameAlongAShortAndALongTrack) {
    app::Options o = headless(app::StoreKind::Prefs);
    o.bench = true;
    o.frames = 5;
    if (GetParam() > 0)
        o.autoplay = GetParam();
    testing::internal::CaptureStdout();
    const int code = app::run(o);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    for (const char* length : {"500", "5000"})
        for (const char* place : {"start", "middle", "end"})
            for (const char* land : {":", " without land:"}) {
                const std::string line =
                    std::string("bench track \"Level_01\" ") + length + " m " + place + " headless" + land;
                EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
            }
    const std::string against = "5000 m against 500 m headless";
    ASSERT_NE(out.find(against), std::string::npos) << out;
    const std::size_t at = out.find("peak objects ", out.find(against));
    ASSERT_NE(at, std::string::npos) << out;
    std::size_t longPeak = 0, shortPeak = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "peak objects %zu against %zu", &longPeak, &shortPeak), 2) << out;
    EXPECT_GT(shortPeak, 1000u) << "the level scene itself was counted";
    EXPECT_LE(static_cast<double>(longPeak), 1.1 * static_cast<double>(shortPeak))
        << "a longer track keeps more objects alive";
}

INSTANTIATE_TEST_SUITE_P(AfterTheBenchScene, BenchRun, ::testing::Values(0),
                         [](const auto&) { return std::string("start_scene"); });
INSTANTIATE_TEST_SUITE_P(AfterTheBot, BenchRun, ::testing::Values(1),
                         [](const auto&) { return std::string("autoplay"); });

} // namespace
