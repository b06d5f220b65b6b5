/*
 * Checks how a won or lost run changes the level counters and the coins. The tests set up the
 * static profile record and the scene's GameParameter, call a progress function and read both
 * back. Advancing has to leave the same level values in both places, banking moves coins from
 * GameParameter into the record, and a failed run clears GameParameter while the record's coins
 * stay put. The globals outlive a test, so the fixture resets them before and after.
 */
#include "run/level_progress.h"

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

class LevelProgressTest : public ::testing::Test {
protected:
    test::TempDir dir;
    eng::Engine engine;
    GameParameter* state = nullptr;

    LevelProgressTest() {
        resetGlobalsForTest();
        ProFile::Configure({dir.path(), 1});
        eng::Scene::BuildBatch batch(engine.scene());
        state = &engine.scene().createObject("GameParameter").addComponent<GameParameter>();
    }
    // The body runs before the members are destroyed, so the globals are reset while the engine
    // and its scene still exist.
    ~LevelProgressTest() override { resetGlobalsForTest(); }
};

constexpr int kIntMax = std::numeric_limits<int>::max();

struct AdvanceCase {
    const char* name;
    int quests;
    int level;
    int wrapTo;
    int expected;
    int subLevel = 0;
};

void PrintTo(const AdvanceCase& c, std::ostream* os) {
    *os << c.name;
}

class Advance : public LevelProgressTest, public testing::WithParamInterface<AdvanceCase> {};

TEST_P(Advance, MovesToTheNextQuestAndWrapsPastTheLast) {
    ProFile::str_PlayerData.i_TotalLevelCount = 4;
    ProFile::str_PlayerData.i_CurentLevel = GetParam().level;
    ProFile::str_PlayerData.i_CurentSubLevel = GetParam().subLevel;
    advanceLevelAfterWin(GetParam().quests, GetParam().wrapTo);
    EXPECT_EQ(ProFile::str_PlayerData.i_CurentLevel, GetParam().expected);
    EXPECT_EQ(ProFile::str_PlayerData.i_CurentSubLevel, 0);
    EXPECT_EQ(ProFile::str_PlayerData.i_TotalLevelCount, 5);
    EXPECT_EQ(state->i_CurentLevel, GetParam().expected);
    EXPECT_EQ(state->i_CurentSubLevel, 0);
    EXPECT_EQ(state->i_TotalLevelCount, 5);
}

// With 5 quests, level 2 gives 3, while level 4 would give 5, which is past the last index, so
// wrapTo is used instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, Advance,
    testing::Values(AdvanceCase{"FirstToSecond", 5, 0, 1, 1}, AdvanceCase{"MiddleOn", 5, 2, 1, 3},
                    AdvanceCase{"LastWrapsToOne", 5, 4, 1, 1}, AdvanceCase{"LastWrapsToZero", 5, 4, 0, 0},
                    AdvanceCase{"StoredPastTheEndWraps", 5, 9, 0, 0}, AdvanceCase{"SingleQuest", 1, 0, 0, 0},
                    AdvanceCase{"SubLevelAtTheTopMovesOnWithoutOverflow", 5, 2, 1, 3, kIntMax},
                    AdvanceCase{"LevelAtTheTopWrapsWithoutOverflow", 5, kIntMax, 1, 1},
                    AdvanceCase{"NegativeLevelWraps", 5, -3, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelProgressTest, BanksTheRunCoinsAndEmptiesThem) {
    ProFile::str_PlayerData.iCoins = 100;
    state->iCurentCoins = 40;
    state->b_RunCoinsFinal = true; // as the results panel leaves them
    bankRunCoins(1);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 140);
    EXPECT_EQ(state->iCurentCoins, 0);
    EXPECT_FALSE(state->b_RunCoinsFinal) << "the next run may earn";
    bankRunCoins(2); // nothing left to bank
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 140);

    // This is 1073741833, and doubled it is 2147483666, so the product alone passes the int limit
    // before the saved 140 is added.
    state->iCurentCoins = std::numeric_limits<int>::max() / 2 + 10;
    bankRunCoins(2);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, std::numeric_limits<int>::max()) << "held, not wrapped";
}

TEST_F(LevelProgressTest, FailedRunLosesScoreAndCoins) {
    state->iScores = 57;
    state->iCurentCoins = 80;
    state->b_RunCoinsFinal = true;
    // A non-zero balance shows that the lost 80 is neither added to nor taken from the saved
    // coins.
    ProFile::str_PlayerData.iCoins = 5;
    clearFailedRun();
    EXPECT_EQ(state->iScores, 0);
    EXPECT_EQ(state->iCurentCoins, 0);
    EXPECT_FALSE(state->b_RunCoinsFinal);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 5);
}

} // namespace
} // namespace game
