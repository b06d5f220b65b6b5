// How a run ends in the first level's own scene: the finish reached during the boost, after the
// throw, or after a win already scored, with and without a record; and the run's coins on the results
// panel are the coins leading on banks, also when a coin is touched after the win. The finish is the
// level's own trigger, moved just ahead of the vehicle at the moment each case needs.
#include "screens_fixture.h"

#include "audio/sound_manager.h"
#include "run/level_triggers.h"
#include "support/case_name.h"
#include "world/pickups.h"

#include <ostream>

namespace {

using State = game::enumLevelHandlerState;

enum class FinishAt { DuringTheBoost, AfterTheThrow, AfterARestWin };
enum class CoinAt { Never, BeforeTheResults, AfterTheResults };

struct EndCase {
    const char* name;
    FinishAt finish;
    int best; // the best score before the run: 20 any run beats, 100000 none does
    CoinAt coin;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class RunEndTest : public test::ScreensTest {
protected:
    game::LevelHandler& level() { return *game::LevelHandler::instace; }
    game::GameParameter& state() { return *game::GameParameter::instace; }

    game::NextLevel* finish() {
        for (const auto& o : engine.scene().objects())
            if (auto* f = o->getComponent<game::NextLevel>())
                return f;
        return nullptr;
    }
    template <typename Done> bool until(Done done, int frameLimit) {
        for (int i = 0; i < frameLimit && !done(); ++i)
            frame();
        return done();
    }
    // A coin still lying on the track, put where the vehicle's sensors are; true once it was taken.
    bool touchACoin() {
        for (const auto& o : engine.scene().objects()) {
            if (!o->getComponent<game::BonusLoot>() || o->isDestroying())
                continue;
            o->transform().setPosition(vehicle()->transform().position() + glm::vec3(0.0f, 0.4f, 0.0f));
            eng::Handle<eng::GameObject> coin(o.get());
            frames(2);
            return !coin;
        }
        return false;
    }
    // Out of the rolling car's way, still there for touchACoin().
    void parkCoinsFarAhead() {
        for (const auto& o : engine.scene().objects())
            if (o->getComponent<game::BonusLoot>() && !o->isDestroying())
                o->transform().setPosition(o->transform().position() + glm::vec3(0.0f, 0.0f, 5000.0f));
    }
    // Nothing of the run pushes, burns or sounds any more.
    void expectEverythingStopped(const char* when) {
        EXPECT_EQ(vehicle()->v_RelativeForce, glm::vec3(0.0f)) << when;
        // Boosters that have fallen away are no longer the car's to put out.
        EXPECT_FALSE(vehicle()->b_BoostDock && vehicle()->b_BoosterWork) << "flames " << when;
        EXPECT_FALSE(level().a_RocketBooster->isPlaying()) << "rocket sound " << when;
        EXPECT_FALSE(level().a_UfoEngine->isPlaying()) << "engine sound " << when;
    }
};

class RunEnd : public RunEndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RunEnd, TheFinishScoresALiveRunOnceAndThePanelShowsWhatIsBanked) {
    const EndCase& c = GetParam();
    silentSounds();
    storedPlayer(3);
    game::ProFile::str_ProFileData.strPlayerData[0].iTopScores = c.best;
    toMenu();
    const int savedBefore = game::ProFile::str_PlayerData.iCoins;
    ASSERT_NE(finish(), nullptr);
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    ASSERT_TRUE(jumpAndHold());

    switch (c.finish) {
    case FinishAt::DuringTheBoost:
        frames(10);
        ASSERT_TRUE(vehicle()->b_BoosterWork);
        ASSERT_TRUE(level().a_RocketBooster->isPlaying());
        ASSERT_TRUE(level().a_UfoEngine->isPlaying());
        break;
    case FinishAt::AfterTheThrow:
        ASSERT_TRUE(until([&] { return vehicle()->b_FreeRegDol; }, 600));
        input.pointerUp(holdAt);
        frames(20);
        ASSERT_EQ(runState(), State::LEVEL_PLAY) << "the driver still tumbles";
        break;
    case FinishAt::AfterARestWin:
        ASSERT_TRUE(until([&] { return !level().b_BoostEnable; }, 600));
        input.pointerUp(holdAt);
        ASSERT_TRUE(until([&] { return runState() == State::LEVEL_FINISH; }, 1800));
        ASSERT_TRUE(level().winScored());
        break;
    }

    const int scoreBefore = state().iScores;
    const double delayBefore = level().finishDelayTime();
    if (c.finish == FinishAt::AfterARestWin)
        parkCoinsFarAhead(); // the car may still roll after the driver's rest
    finish()->transform().setPosition({0.0f, 0.0f, vehicle()->transform().position().z + 2.0f});
    int coinsBefore = 0;
    for (int i = 0; i < 30 && !finish()->entered(); ++i) {
        coinsBefore = state().iCurentCoins;
        frame();
    }
    ASSERT_TRUE(finish()->entered()) << "the vehicle reached the finish";
    EXPECT_EQ(runState(), State::LEVEL_FINISH);

    const int score = state().iScores;
    const bool record = score > c.best;
    if (c.finish == FinishAt::AfterARestWin) {
        EXPECT_EQ(score, scoreBefore) << "a finish after the win changes nothing";
        EXPECT_EQ(state().iCurentCoins, coinsBefore);
        EXPECT_EQ(level().finishDelayTime(), delayBefore) << "nor does it put the results off";
    } else {
        EXPECT_TRUE(level().winScored());
        EXPECT_GT(score, 0);
        EXPECT_EQ(score, game::scoreFromDistance(vehicle()->transform().position().z));
        EXPECT_EQ(state().iCurentCoins, coinsBefore + (record ? 2 : 1) * score)
            << "the distance is paid, twice for a record";
        EXPECT_EQ(level().newRecord(), record);
        EXPECT_EQ(shown("GameBar/NewRecord"), record);
        EXPECT_EQ(game::SoundManager::instance->iCurentSound ==
                      static_cast<int>(game::enumSoundType::UFO_RECORDS),
                  record);
        expectEverythingStopped("at the finish");
    }

    if (c.coin == CoinAt::BeforeTheResults) {
        parkCoinsFarAhead(); // the one touched below is the only one the still rolling car meets
        const int before = state().iCurentCoins;
        ASSERT_TRUE(touchACoin());
        EXPECT_EQ(state().iCurentCoins, before) << "the run's coins are final once it has ended";
    }
    ASSERT_TRUE(until([&] { return shown("GameBar/ResultsWin"); }, 300));
    expectEverythingStopped("under the results");
    frames(50); // the numbers count up for 0.8 s
    if (c.coin == CoinAt::AfterTheResults) {
        const int before = state().iCurentCoins;
        ASSERT_TRUE(touchACoin());
        EXPECT_EQ(state().iCurentCoins, before) << "the results are final";
    }

    EXPECT_EQ(text("GameBar/ResultsWin/Distance/Value"), std::to_string(score));
    EXPECT_EQ(text("GameBar/ResultsWin/Best/Value"), std::to_string(std::max(score, c.best)));
    const int panelCoins = std::stoi(text("GameBar/ResultsWin/Coins/Value"));
    ASSERT_TRUE(click("GameBar/ResultsWin/LeadOn"));
    frames(5);
    EXPECT_EQ(game::ProFile::str_PlayerData.iCoins, savedBefore + panelCoins) << "what the panel said";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEnd,
    ::testing::Values(EndCase{"during the boost, a record", FinishAt::DuringTheBoost, 20, CoinAt::Never},
                      EndCase{"during the boost, no record, a coin after the results",
                              FinishAt::DuringTheBoost, 100000, CoinAt::AfterTheResults},
                      EndCase{"after the throw, a record, a coin before the results", FinishAt::AfterTheThrow,
                              20, CoinAt::BeforeTheResults},
                      EndCase{"after the throw, no record", FinishAt::AfterTheThrow, 100000, CoinAt::Never},
                      EndCase{"after a rest win, a coin after the results", FinishAt::AfterARestWin, 20,
                              CoinAt::AfterTheResults}),
    [](const auto& info) { return test::caseName(info.param.name); });

// Without a tap the run-up force would grow until the car had driven down the whole track to the
// finish; past the ramp's top the car is launched as a spring board launches it, and the run ends
// where the thrown driver comes to rest.
TEST_F(RunEndTest, ARunUpWithoutATapIsLaunchedFromTheRampAndEndsShortOfTheFinish) {
    storedPlayer(3);
    toMenu();
    eng::GameObject* lip = eng::ui::findObject(engine.scene(), "RampLip");
    ASSERT_NE(lip, nullptr);
    const float rampTopZ = 2.0f; // the first level's ramp rises from z = -8 over 10 m
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    ASSERT_TRUE(until([&] { return runState() == State::LEVEL_JUMP; }, 900)) << "launched at all";
    EXPECT_NEAR(vehicle()->transform().position().z, rampTopZ, 2.0f) << "at the top of the ramp";
    EXPECT_EQ(vehicle()->v_RelativeForce, glm::vec3(0.0f)) << "the run-up force is gone";
    EXPECT_EQ(vehicle()->en_UfoState, game::enum_UfoState::UFO_FLY);

    EXPECT_FLOAT_EQ(game::LevelHandler::instace->f_RampTopZ, rampTopZ) << "the level hands its ramp on";

    ASSERT_TRUE(until([&] { return shown("GameBar/ResultsWin"); }, 1800)) << "the run ends by itself";
    EXPECT_TRUE(shown("GameBar/ResultsWin/KickBanner/Ribbon/Banner/kick_none")) << "a launch without a tap";
    EXPECT_FALSE(finish()->entered());
    EXPECT_GT(state().iScores, 0);
    EXPECT_LT(static_cast<float>(state().iScores), finish()->transform().position().z);
}

} // namespace
