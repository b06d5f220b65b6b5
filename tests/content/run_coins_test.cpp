// A whole run on the first level, played through the screen: whatever breaks or is collected before
// the run ends pays from the coin tables, the run's coins are exactly the distance (twice for a record) plus those
// payments, the results panel lists them by source, and leading on banks every one of them into
// the saved record.
#include "screens_fixture.h"

#include "world/destructibles.h"
#include "world/pickups.h"

namespace {

struct Payments {
    int broken = 0; // walls and objects
    int coins = 0;
    int walls = 0; // of the coins, those of walls and objects
};

// What the obstacles and jackpots of the scene have paid so far, read from their one-shot flags, and
// how many coins are still lying on the track.
Payments paidSoFar(const eng::Scene& scene) {
    Payments p;
    for (const auto& o : scene.objects()) {
        if (const auto* wall = o->getComponent<game::WallTrigers>(); wall && wall->b_EnterTriger) {
            ++p.broken;
            p.coins += game::coinsOf(wall->en_CoinsReward);
            p.walls += game::coinsOf(wall->en_CoinsReward);
        }
        if (const auto* thing = o->getComponent<game::ComplexDestroyable>(); thing && thing->b_EnterTriger) {
            ++p.broken;
            p.coins += game::coinsOf(thing->en_CoinsReward);
            p.walls += game::coinsOf(thing->en_CoinsReward);
        }
        if (const auto* jackpot = o->getComponent<game::BonusJackPod>(); jackpot && jackpot->entered())
            p.coins += game::jackPodCoins(jackpot->en_JackPodType);
    }
    return p;
}

int lootLeft(const eng::Scene& scene) {
    int n = 0;
    for (const auto& o : scene.objects())
        n += o->getComponent<game::BonusLoot>() != nullptr && !o->isDestroying();
    return n;
}

class RunCoins : public test::ScreensTest {};

TEST_F(RunCoins, EveryCoinPaidOnTheWayIsInTheRunAndThenInTheSavedRecord) {
    storedPlayer(3);
    game::ProFile::str_ProFileData.strPlayerData[0].iTopScores = 20; // any real run beats it
    toMenu();
    const int savedBefore = game::ProFile::str_PlayerData.iCoins;
    const int lootBefore = lootLeft(engine.scene());
    ASSERT_GT(lootBefore, 0);

    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    ASSERT_TRUE(playTheRun());
    // The run's coins are final once it has ended: what the rolling car breaks or takes after that
    // pays nothing, so the payments are read at the end.
    for (int i = 0; i < 1800 && !game::GameParameter::instace->b_RunCoinsFinal; ++i)
        frame();
    ASSERT_TRUE(game::GameParameter::instace->b_RunCoinsFinal);
    const Payments paid = paidSoFar(engine.scene());
    const int lootTaken = lootBefore - lootLeft(engine.scene());
    for (int i = 0; i < 1800 && !shown("GameBar/ResultsWin"); ++i)
        frame();
    ASSERT_TRUE(shown("GameBar/ResultsWin"));

    const int score = game::GameParameter::instace->iScores;
    const int runCoins = game::GameParameter::instace->iCurentCoins;
    EXPECT_GT(paid.broken, 0) << "the car smashes something on the first level";
    EXPECT_GT(score, 20);
    EXPECT_EQ(runCoins, 2 * score + paid.coins + lootTaken)
        << "a record pays its distance twice; " << paid.coins << " from the tables, " << lootTaken << " loot";
    EXPECT_GT(runCoins, score) << "more than the distance alone";

    // The panel says where they came from once its numbers have counted up, and its lines add up to
    // its Coins tile.
    frames(60);
    const std::string shownBy[] = {
        text("GameBar/ResultsWin/distance/Value"), text("GameBar/ResultsWin/record_bonus/Value"),
        text("GameBar/ResultsWin/walls/Value"), text("GameBar/ResultsWin/pickups/Value")};
    const std::string expectedBy[] = {std::to_string(score), std::to_string(score),
                                      std::to_string(paid.walls),
                                      std::to_string(paid.coins - paid.walls + lootTaken)};
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shownBy[i], expectedBy[i]) << i;
        sum += std::stoi(shownBy[i]);
    }
    EXPECT_EQ(std::to_string(sum), text("GameBar/ResultsWin/Coins/Value"));
    EXPECT_EQ(text("GameBar/ResultsWin/Coins/Value"), std::to_string(runCoins));

    ASSERT_TRUE(click("GameBar/ResultsWin/LeadOn"));
    frames(5);
    EXPECT_EQ(game::ProFile::str_PlayerData.iCoins, savedBefore + runCoins);
    game::ProFile::LoadProFile();
    EXPECT_EQ(game::ProFile::str_ProFileData.strPlayerData[0].iCoins, savedBefore + runCoins) << "on disk";
}

} // namespace
