// The screens as a player meets them: the splash into the menu scene and on into the first level,
// help, main menu, the side screens, the run HUD with pause and Back, leaving for the menu, and a
// real run's results.
#include "screens_fixture.h"

#include "run/level_handler.h"
#include "ui/menu_gauges.h"

#include <ostream>

namespace {

using game::GameBarManager;

// Plays the whole game headless, from the splash to a finished run, and checks what a player would
// see. A test usually seeds the stored profile first, lets toMenu() run the splash through to the
// first level, then clicks widgets by their path and steps frames of 1/60 s. Results are read back
// from widget visibility, label text, the scene and advert services and the game's global state.
// Each wait loop has a frame limit, so a panel that never comes fails a check instead of hanging
// the test.
class Screens : public test::ScreensTest {};

// No stored player is set up here, which is what brings the help panel instead of the menu. The
// frames are stepped by hand because toMenu() would run past the short stay in the menu scene that
// is checked here.
TEST_F(Screens, TheSplashFadesIntoTheMenuSceneWhichGreetsANewPlayerWithHelp) {
    ASSERT_TRUE(engine.start(content::kStartScene));
    frame();
    // The title from the first frame: shown, and nothing of the splash over it.
    EXPECT_TRUE(shown("Splash/Title"));
    EXPECT_EQ(text("Splash/Title"), "Boost Run");
    EXPECT_FALSE(shown("Splash/FadeIn"));
    // shown() is false for a hidden object and for a missing one alike, so only a null lookup
    // proves that this one does not exist yet.
    EXPECT_EQ(eng::ui::findObject(engine.scene(), "Splash/FadeOut"), nullptr);
    double loadedAt = 0.0;
    bool bannerOnSplash = false;
    // The banner is sampled before each frame, so the frame that switches to the menu scene is not
    // counted as splash time. The limit of 600 frames is 10 seconds, well above the 2.6 expected.
    for (int i = 0; i < 600 && engine.scenes().activeScene() == content::kStartScene; ++i) {
        bannerOnSplash = bannerOnSplash || engine.ads().banner().visible;
        frame();
        loadedAt = engine.time().time();
    }
    ASSERT_EQ(engine.scenes().activeScene(), content::kMenuScene);
    EXPECT_TRUE(engine.ads().isReady("BottomBaner_01"));
    EXPECT_FALSE(bannerOnSplash) << "the banner is ready all along but waits for the menu";
    // The tolerance of 0.1 s is six frames around 2.6 s.
    EXPECT_NEAR(loadedAt, 2.0 + 0.6, 0.1) << "hold, cover";
    frames(2);
    EXPECT_EQ(engine.scenes().activeScene(), kFirstLevel) << "the menu scene passes through";
    EXPECT_TRUE(engine.ads().banner().visible) << "with the first menu";
    frames(60);
    EXPECT_TRUE(shown("GameBar/Help"));
    EXPECT_FALSE(shown("GameBar/MainMenu"));
    EXPECT_FALSE(shown("GameBar/Fader/FadeOut")) << "uncovered";

    ASSERT_TRUE(click("GameBar/Help/GotIt"));
    frames(2);
    EXPECT_FALSE(shown("GameBar/Help"));
    EXPECT_TRUE(shown("GameBar/MainMenu"));
}

TEST_F(Screens, APressOnTheSplashGoesStraightToTheMenuScene) {
    ASSERT_TRUE(engine.start(content::kStartScene));
    frames(10);
    // Ten frames have run, so the press falls in the eleventh, at about 0.18 s, long before the
    // splash would end by itself. Only one frame follows, because the menu scene passes on to the
    // first level soon after.
    input.press(eng::Button::Fire1);
    frame();
    EXPECT_EQ(engine.scenes().activeScene(), content::kMenuScene);
    EXPECT_LT(engine.time().time(), 0.5);
}

TEST_F(Screens, TheMainMenuShowsTheRecordAndItsSideScreensGoBackWithEscape) {
    storedPlayer(3);
    game::ProFile::str_ProFileData.strPlayerData[0].iTopScores = 321;
    game::ProFile::str_ProFileData.strPlayerData[0].iCoins = 45;
    toMenu();
    ASSERT_TRUE(shown("GameBar/MainMenu/Play"));
    EXPECT_EQ(text("GameBar/MainMenu/Best/Value"), "321");
    // The tile reads one less than the stored total: 3 gives "2".
    EXPECT_EQ(text("GameBar/MainMenu/Level/Value"), "2") << "runs won";
    EXPECT_EQ(text("GameBar/MainMenu/Coins/Value"), "45");
    EXPECT_EQ(text("GameBar/HudDataRegular/CoinPill/Value"), "45");

    // Each name yields two paths: "Options" gives the button GameBar/MainMenu/OptionsButton and
    // the screen GameBar/Options. A pass relies on the Back of the one before having returned to
    // the main menu.
    for (const char* side : {"Options", "Market", "Upgrades"}) {
        const std::string button = std::string("GameBar/MainMenu/") + side + "Button";
        const std::string screen = std::string("GameBar/") + side;
        ASSERT_TRUE(click(button.c_str())) << side;
        frame();
        EXPECT_TRUE(shown(screen.c_str()));
        EXPECT_FALSE(shown("GameBar/MainMenu"));
        pressBack();
        EXPECT_FALSE(shown(screen.c_str())) << side;
        EXPECT_TRUE(shown("GameBar/MainMenu")) << "back one panel from " << side;
    }
    ASSERT_TRUE(click("GameBar/MainMenu/Quit"));
    frame();
    EXPECT_FALSE(engine.quitRequested()) << "Quit asks first";
    EXPECT_TRUE(shown("GameBar/MainMenu")) << "under the question";
    // No frame is run before the next check: the click itself has to raise the quit request.
    ASSERT_TRUE(click("GameBar/QuitQuestion/Quit"));
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(Screens, PlayShowsTheRunHudAndEscapePausesAndResumes) {
    storedPlayer(3);
    game::ProFile::str_ProFileData.strPlayerData[0].iShowHelp = 0; // the hint line without the tips
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    EXPECT_FALSE(shown("GameBar/MainMenu"));
    EXPECT_TRUE(shown("GameBar/HudMenuButton"));
    EXPECT_TRUE(shown("GameBar/HudAcceleration"));
    EXPECT_TRUE(shown("GameBar/HudDataHide/Hint"));
    ASSERT_NE(game::LevelHandler::instace, nullptr);
    EXPECT_NE(game::LevelHandler::instace->en_LevelHandlerState, game::enumLevelHandlerState::LEVEL_IDLE);

    // pressBack() also releases the button and runs a frame after it, so the second call below is
    // a new press. Frames still run at time scale 0, which is how Back can end the pause.
    pressBack();
    EXPECT_TRUE(shown("GameBar/Pause"));
    EXPECT_FALSE(shown("GameBar/HudMenuButton"));
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(game::GameParameter::instace->pause);
    pressBack();
    EXPECT_FALSE(shown("GameBar/Pause"));
    EXPECT_TRUE(shown("GameBar/HudMenuButton"));
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(Screens, TheRunHintIsForTheRunUpAndComesBackForTheNextOne) {
    storedPlayer(3);
    game::ProFile::str_ProFileData.strPlayerData[0].iShowHelp = 0; // the hint line without the tips
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    EXPECT_TRUE(shown("GameBar/HudDataHide/Hint"));
    // Returns with the pointer still held down for the boost, so the test has to release it once
    // the hint is checked.
    ASSERT_TRUE(jumpAndHold());
    EXPECT_FALSE(shown("GameBar/HudDataHide/Hint")) << "gone once the car has jumped";
    input.pointerUp(holdAt);
    // At most 1800 frames, 30 seconds of game time, for the flight to end and the panel to open.
    for (int i = 0; i < 1800 && !shown("GameBar/ResultsWin"); ++i)
        frame();
    ASSERT_TRUE(shown("GameBar/ResultsWin"));
    frames(30);
    ASSERT_TRUE(click("GameBar/ResultsWin/LeadOn"));
    frames(30);
    ASSERT_EQ(engine.scenes().activeScene(), "Level_02");
    EXPECT_TRUE(shown("GameBar/HudDataHide/Hint")) << "on the next run-up's HUD";
}

TEST_F(Screens, TheMainMenuButtonOfThePauseCoversTheScreenThenReloadsTheMenuScene) {
    storedPlayer(3);
    toMenu();
    // Kept to compare with the instance after the reload, which must be the same object.
    GameBarManager* bar = GameBarManager::instance;
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    // Brings up the boost gauge, so that finding GameBar/Boost hidden at the end means leaving has
    // cleared it.
    GameBarManager::instance->SetBoost(); // as if in flight
    ASSERT_TRUE(click("GameBar/HudMenuButton"));
    frame();
    // The baseline for two checks: one frame after the click the count is unchanged, since the
    // fader covers the screen first, and after 60 more it has risen by two.
    const auto loads = engine.scenes().loadCount();
    ASSERT_TRUE(click("GameBar/Pause/MainMenu"));
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    frame();
    EXPECT_TRUE(shown("GameBar/Fader/FadeIn"));
    EXPECT_EQ(engine.scenes().loadCount(), loads);
    frames(60);
    EXPECT_EQ(engine.scenes().loadCount(), loads + 2) << "the menu scene, then the level it passes to";
    EXPECT_EQ(engine.scenes().activeScene(), kFirstLevel);
    // Another second for the fader to uncover the reloaded level before the panels are checked.
    frames(60);
    EXPECT_EQ(GameBarManager::instance, bar) << "the screens outlive the scene";
    EXPECT_TRUE(shown("GameBar/MainMenu"));
    EXPECT_FALSE(shown("GameBar/HudMenuButton"));
    EXPECT_FALSE(shown("GameBar/HudDataHide"));
    EXPECT_FALSE(shown("GameBar/Boost"));
    EXPECT_FALSE(shown("GameBar/Fader/FadeIn"));
}

TEST_F(Screens, ARunEndsOnTheWinPanelAndNextLeadsToTheNextLevelWithAnInterstitial) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    ASSERT_TRUE(playTheRun());
    for (int i = 0; i < 1800 && !shown("GameBar/ResultsWin"); ++i)
        frame();
    ASSERT_TRUE(shown("GameBar/ResultsWin"));
    frames(30);
    EXPECT_TRUE(shown("GameBar/ResultsWin/LeadOn")) << "revealed";
    EXPECT_TRUE(shown("GameBar/ResultsWin/KickBanner/Ribbon/Banner/kick_good")) << "the level's rating";
    // Each path is looked up before it is checked as hidden, since a misspelt or renamed one would
    // also count as not shown.
    for (const char* other : {"kick_the_best", "kick_early", "kick_late", "kick_none"}) {
        const std::string rating = std::string("GameBar/ResultsWin/KickBanner/Ribbon/Banner/") + other;
        ASSERT_NE(eng::ui::findObject(engine.scene(), rating), nullptr) << other;
        EXPECT_FALSE(shown(rating.c_str())) << "one rating at a time: " << other;
    }
    const std::string distance = text("GameBar/ResultsWin/Distance/Value");
    EXPECT_GT(std::stoi(distance), 50);
    EXPECT_EQ(text("GameBar/ResultsWin/Best/Value"), distance) << "a first run is a record";
    // A lower bound, not an exact sum: a record distance of 60 must pay at least 120 coins, and
    // walls or pickups may add to that.
    EXPECT_GE(std::stoi(text("GameBar/ResultsWin/Coins/Value")), 2 * std::stoi(distance))
        << "a record pays twice its distance, and whatever broke on the way more";

    ASSERT_TRUE(click("GameBar/ResultsWin/LeadOn"));
    frames(30);
    EXPECT_EQ(engine.scenes().activeScene(), "Level_02");
    EXPECT_FALSE(shown("GameBar/ResultsWin"));
    EXPECT_TRUE(shown("GameBar/TapToPlayLight")) << "straight to the run HUD";
    EXPECT_TRUE(engine.ads().overlay().visible) << "the first return shows an interstitial";
    EXPECT_EQ(game::ProFile::str_PlayerData.i_TotalLevelCount, 4);
    // The index counts from 0, so 1 goes with Level_02.
    EXPECT_EQ(game::ProFile::str_PlayerData.i_CurentLevel, 1);
}

TEST_F(Screens, TheX3VideoOnTheWinPanelPaysFourTimesTheRunsCoinsAndLeadsOn) {
    storedPlayer(3);
    toMenu();
    const int saved = game::ProFile::str_PlayerData.iCoins;
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    ASSERT_TRUE(playTheRun());
    for (int i = 0; i < 1800 && !shown("GameBar/ResultsWin"); ++i)
        frame();
    frames(30);
    ASSERT_TRUE(shown("GameBar/ResultsWin/Reward")) << "a video is ready";
    // Read before the click, while the parameters still hold this run's figure.
    const int runCoins = game::GameParameter::instace->iCurentCoins;
    ASSERT_GT(runCoins, 0);
    ASSERT_TRUE(click("GameBar/ResultsWin/Reward"));
    frame();
    ASSERT_TRUE(engine.ads().overlay().visible);
    // The overlay cannot be closed at once, so frames run until it allows it, for 10 seconds at
    // most.
    for (int i = 0; i < 600 && !engine.ads().overlay().closeAllowed; ++i)
        frame();
    ASSERT_TRUE(engine.ads().pressClose());
    frames(30);
    // The balance rises by four times the run's coins in all: a run worth 114 adds 456.
    EXPECT_EQ(game::ProFile::str_PlayerData.iCoins, saved + 4 * runCoins);
    EXPECT_FALSE(shown("GameBar/ResultsWin"));
    EXPECT_TRUE(shown("GameBar/TapToPlayLight")) << "on to the next run";
    // Loads the profile again, so the next check reads the stored balance and not the one left in
    // memory.
    game::ProFile::LoadProFile();
    EXPECT_EQ(game::ProFile::str_ProFileData.strPlayerData[0].iCoins, saved + 4 * runCoins) << "saved";
}

// No event of the game crashes a run; the state is set here as a crash would, to reach the failure
// panels.
TEST_F(Screens, AFailedRunOffersOneContinueThenOnlyARestart) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frames(30);
    game::LevelHandler::instace->en_LevelHandlerState = game::enumLevelHandlerState::LEVEL_CRASH;
    for (int i = 0; i < 60 && !shown("GameBar/ResultsRecovery"); ++i)
        frame();
    ASSERT_TRUE(shown("GameBar/ResultsRecovery"));
    EXPECT_FALSE(shown("GameBar/ResultsWin"));
    frames(30);
    ASSERT_TRUE(click("GameBar/ResultsRecovery/LeadOn"));
    frames(2);
    EXPECT_FALSE(shown("GameBar/ResultsRecovery"));
    EXPECT_TRUE(shown("GameBar/HudMenuButton")) << "back in the run";
    // Marks the visit's one continue as spent, which is why the second crash below leads to the
    // restart panel.
    EXPECT_TRUE(GameBarManager::instance->b_UseRecovery);
    EXPECT_EQ(runState(), game::enumLevelHandlerState::LEVEL_PLAY);

    game::LevelHandler::instace->en_LevelHandlerState = game::enumLevelHandlerState::LEVEL_CRASH;
    for (int i = 0; i < 60 && !shown("GameBar/ResultsRestart"); ++i)
        frame();
    ASSERT_TRUE(shown("GameBar/ResultsRestart"));
    EXPECT_FALSE(shown("GameBar/ResultsRecovery"));
    frames(30);
    ASSERT_TRUE(click("GameBar/ResultsRestart/LeadOn"));
    frames(30);
    EXPECT_EQ(engine.scenes().activeScene(), kFirstLevel) << "the same level again";
    EXPECT_TRUE(shown("GameBar/TapToPlayLight"));
    EXPECT_FALSE(GameBarManager::instance->b_UseRecovery) << "a new visit allows a continue again";
}

TEST_F(Screens, ACopyOfTheScreensFromAReloadedSceneRemovesItself) {
    storedPlayer(3);
    toMenu();
    GameBarManager* bar = GameBarManager::instance;
    // Loads the menu scene directly, without the pause button or the fader, while the first set of
    // screens is still alive.
    engine.scenes().loadScene(content::kMenuScene);
    frames(2);
    int screens = 0;
    for (const auto& o : engine.scene().objects())
        screens += o->getComponent<GameBarManager>() ? 1 : 0;
    EXPECT_EQ(screens, 1);
    // The count alone would also pass if the new copy had replaced the old one; this shows that
    // the original stayed.
    EXPECT_EQ(GameBarManager::instance, bar);
}

// The screens outlive the scenes; each scene start hands the saved effect volume to the clicks, so
// effects switched off silence the buttons too.
struct ClickCase {
    const char* name;
    double savedVolume;
    bool heard;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages instead of the raw bytes.
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ClickVolume : public test::ScreensTest, public ::testing::WithParamInterface<ClickCase> {
protected:
    // Clicks a main-menu button and goes back; whether its click was played.
    bool clickHeard() {
        eng::GameObject* speaker = eng::ui::findObject(engine.scene(), "GlobalObjects/UiSounds");
        EXPECT_NE(speaker, nullptr);
        if (!speaker || !click("GameBar/MainMenu/OptionsButton"))
            return false;
        // Read straight after the click with no frame between, while the half-second clip has only
        // just begun.
        const bool heard = speaker->getComponent<eng::AudioSource>()->isPlaying();
        pressBack();
        // With the two frames of pressBack() this makes 42 frames, 0.7 s, longer than the 0.5 s
        // clip. With a shorter wait, the next call could take the old click for a new one.
        frames(40); // the click has played out
        return heard;
    }
};

// Both cases check both directions: effects_off starts silent and is heard after the change to
// 0.8, effects_on is heard at 0.6 and falls silent at 0.0.
TEST_P(ClickVolume, FollowsTheSavedEffectVolumeFromEachSceneStart) {
    const ClickCase& c = GetParam();
    silentSounds();
    storedPlayer(3);
    game::ProFile::str_ProFileData.OPTONS_dSoundVol = c.savedVolume;
    toMenu();
    EXPECT_EQ(clickHeard(), c.heard);

    // Changed in the options: the next scene applies it.
    game::ProFile::str_ProFileData.OPTONS_dSoundVol = c.heard ? 0.0 : 0.8;
    // A direct load is enough, as the volume is applied at a scene's start; without it the changed
    // setting would not have reached the speaker yet.
    engine.scenes().loadScene(kFirstLevel);
    frames(60);
    EXPECT_EQ(clickHeard(), !c.heard);
}

// The last argument turns the case name into the test's suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ClickVolume,
                         ::testing::Values(ClickCase{"effects_off", 0.0, false},
                                           ClickCase{"effects_on", 0.6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
