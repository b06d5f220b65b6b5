// The upgrade cards in the real screens: the coins of a won run buy boost levels on the Upgrades
// panel, the next run boosts for longer, and the levels are still there after a relaunch.
#include "screens_fixture.h"

#include "run/level_handler.h"

namespace {

class UpgradeScreens : public test::ScreensTest {
protected:
    // From the run HUD: jump, hold until the boost is spent; the seconds it burned.
    double boostedSeconds() {
        if (!jumpAndHold())
            return 0.0;
        int burning = 0;
        for (int i = 0; i < 600 && game::LevelHandler::instace->b_BoostEnable; ++i, ++burning)
            frame();
        input.pointerUp(holdAt);
        frame();
        return burning / 60.0;
    }
    void toResults() {
        for (int i = 0; i < 1800 && !shown("GameBar/ResultsWin"); ++i)
            frame();
        frames(30);
    }
};

TEST_F(UpgradeScreens, ARunsCoinsBuyBoostLevelsThatTheNextRunBurnsForLonger) {
    storedPlayer(3);
    toMenu();
    ASSERT_EQ(game::ProFile::str_PlayerData.iCoins, 0);
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    const double before = boostedSeconds();
    ASSERT_GT(before, 0.5);
    toResults();
    ASSERT_TRUE(shown("GameBar/ResultsWin/TopClose"));
    ASSERT_TRUE(click("GameBar/ResultsWin/TopClose")); // banks the run and goes to the main menu
    for (int i = 0; i < 120 && !shown("GameBar/MainMenu"); ++i)
        frame();
    const int banked = game::ProFile::str_PlayerData.iCoins;
    ASSERT_GE(banked, 95 + 190) << "a won run pays for two levels";
    EXPECT_EQ(text("GameBar/HudDataRegular/CoinPill/Value"), std::to_string(banked))
        << "the coin pill counts the banked run, not what the run had picked up";

    ASSERT_TRUE(click("GameBar/MainMenu/UpgradesButton"));
    frames(30);
    EXPECT_EQ(text("GameBar/Upgrades/Boost/Level"), "1");
    EXPECT_EQ(text("GameBar/Upgrades/Boost/Price/Cost"), "95");
    int spent = 0;
    for (int level = 1; spent + 95 * level <= banked; ++level) {
        ASSERT_TRUE(click("GameBar/Upgrades/Boost")) << level;
        spent += 95 * level;
        frames(30); // the card holds presses a moment after each purchase
    }
    const int bought = game::ProFile::str_PlayerData.i_BoostLevel;
    ASSERT_GE(bought, 2);
    EXPECT_EQ(game::ProFile::str_PlayerData.iCoins, banked - spent);
    EXPECT_TRUE(shown("GameBar/Upgrades/Boost/Video")) << "the next level costs more than is left";
    frame();
    EXPECT_EQ(text("GameBar/HudDataRegular/CoinPill/Value"), std::to_string(banked - spent));
    EXPECT_EQ(text("GameBar/MainMenu/Coins/Value"), std::to_string(banked - spent));

    pressBack();
    ASSERT_TRUE(shown("GameBar/MainMenu"));
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    const double after = boostedSeconds();
    EXPECT_NEAR(after - before, bought / 30.0, 1.5 / 60.0) << "a level is a thirtieth of a second";

    game::ProFile::LoadProFile(); // as a relaunch reads it
    EXPECT_EQ(game::ProFile::str_ProFileData.strPlayerData[0].i_BoostLevel, bought);
    EXPECT_EQ(game::ProFile::str_ProFileData.strPlayerData[0].iCoins, banked - spent);
}

} // namespace
