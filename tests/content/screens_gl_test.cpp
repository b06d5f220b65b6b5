// The main menu, its quit question and the win panel as the renderer draws them over a plain sky,
// at half the reference size: the card, the title's accent, the green way forward and the text on
// it, where they belong.
// Each picture is also written beside the test binary, for a look by eye.
#include "ads/ads_handler.h"
#include "content/game_bar.h"
#include "content/level_scene.h"
#include "core/game_parameter.h"
#include "core/option_defs.h"
#include "persistence/profile.h"
#include "platform/ui/activation.h"
#include "platform/ui/button.h"
#include "platform/ui/finder.h"
#include "platform/ui/localisation.h"
#include "support/gl_fixture.h"
#include "support/globals.h"
#include "ui/game_bar_manager.h"

#include <string>

namespace {

constexpr glm::vec4 kSky{0.55f, 0.75f, 0.95f, 1.0f};

bool isSky(const test::Rgb& c) {
    return c.distance({140, 191, 242}) < 30;
}
bool isCard(const test::Rgb& c) {
    return c.r > 235 && c.g > 230 && c.b > 220;
}
bool isGreen(const test::Rgb& c) {
    return c.g > 140 && c.r < 90 && c.b < 120;
}
bool isOrange(const test::Rgb& c) {
    return c.r > 200 && c.g > 100 && c.g < 175 && c.b < 90;
}
bool isWhite(const test::Rgb& c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}
bool isNavyText(const test::Rgb& c) {
    return c.r < 90 && c.g < 90 && c.b < 130;
}
bool isMuted(const test::Rgb& c) {
    return c.distance({82, 92, 122}) < 30;
}
bool isGold(const test::Rgb& c) {
    return c.r > 220 && c.g > 170 && c.b < 80;
}

class ScreensPicture : public test::GlTest {
protected:
    game::GameParameter* parameters = nullptr;
    game::GameBarManager* bar = nullptr;

    void SetUp() override {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        open(640, 360);
        camera(kSky);
        {
            eng::Scene::BuildBatch batch(engine.scene());
            parameters = &engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
        }
        // With a web address: the corner row at its widest.
        bar = &content::buildGameBar(engine.scene(),
                                     content::loadVehicles(eng::ui::Localisation::defaultContentFolder()),
                                     "https://boostrun.example.net");
        game::ProFile::str_PlayerData.iTopScores = 321;
        game::ProFile::str_PlayerData.i_TotalLevelCount = 4;
        game::ProFile::str_PlayerData.iCoins = 1250;
        frame();
    }
    void TearDown() override {
        engine.scene().clearAll();
        game::resetGlobalsForTest();
    }

    const eng::Picture& shot(const char* file) {
        const eng::Picture& p = frame();
        EXPECT_TRUE(eng::writePng(file, p.size, p.rgba).ok);
        return p;
    }
    void settle() {
        for (int i = 0; i < 50; ++i)
            frame(); // the fader uncovers, tweens finish
    }
};

TEST_F(ScreensPicture, TheMainMenuIsACardWithTheTitleOnTopAndTheGreenPlayButtonBelow) {
    parameters->en_MainMenuState = game::enumMainMenuState::GAME_START_MENU;
    bar->SetMainMenu();
    settle();
    const eng::Picture& p = shot("screen_main_menu.png");
    ASSERT_EQ(p.size, glm::ivec2(640, 360));

    // The card: 660 x 540 units, 24 below the centre.
    EXPECT_GT(test::fraction(p, {160, 120, 175, 300}, isCard), 0.95) << "the card's left margin";
    // Play: 400 x 116 units at 92 below the centre, a green pill with a white caption.
    const test::Rect play{222, 200, 418, 252};
    EXPECT_GT(test::fraction(p, play, isGreen), 0.6);
    EXPECT_GT(test::fraction(p, play, isWhite), 0.03) << "the caption's letters";
    EXPECT_EQ(test::fraction(p, {160, 200, 210, 252}, isGreen), 0.0) << "nothing green beside it";
    // The title in the accent colour across the top of the card.
    EXPECT_GT(test::fraction(p, {170, 68, 470, 112}, isOrange), 0.05);
    EXPECT_EQ(test::fraction(p, {170, 260, 470, 300}, isOrange), 0.0);
    // The best score's tile shows its number in dark text.
    EXPECT_GT(test::fraction(p, {180, 165, 260, 185}, isNavyText), 0.03);
    // The coin pill top left with its gold coin; the sky around the card.
    EXPECT_GT(test::fraction(p, {19, 16, 41, 38}, isGold), 0.6);
    EXPECT_GT(test::fraction(p, {0, 60, 140, 290}, isSky), 0.95);
}

TEST_F(ScreensPicture, QuitAsksOnACardOverTheDimmedMenuWithTheGreenStayBesideQuit) {
    parameters->en_MainMenuState = game::enumMainMenuState::GAME_START_MENU;
    bar->SetMainMenu();
    settle();
    auto* quit = eng::ui::find<eng::ui::Button>(engine.scene(), "GameBar/MainMenu/Quit");
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(eng::ui::click(engine.ui(), *quit));
    settle();
    const eng::Picture& p = shot("screen_quit_question.png");

    // The sky and the menu's card are dimmed behind the question.
    EXPECT_EQ(test::fraction(p, {0, 40, 140, 320}, isSky), 0.0);
    EXPECT_EQ(test::fraction(p, {165, 110, 180, 250}, isCard), 0.0) << "the menu's card, dimmed";
    // The question's card: 540 x 300 units in the middle, its plain margin light.
    EXPECT_GT(test::fraction(p, {188, 110, 200, 250}, isCard), 0.95);
    EXPECT_GT(test::fraction(p, {440, 110, 452, 250}, isCard), 0.95);
    // The question in dark text across the top of the card.
    EXPECT_GT(test::fraction(p, {200, 130, 440, 165}, isNavyText), 0.03);
    // Quit muted on the left, Stay green on the right: 220 x 96 units each, 62 below the centre.
    EXPECT_GT(test::fraction(p, {210, 192, 310, 230}, isMuted), 0.5);
    EXPECT_EQ(test::fraction(p, {210, 192, 310, 230}, isGreen), 0.0);
    EXPECT_GT(test::fraction(p, {330, 192, 430, 230}, isGreen), 0.6);
    EXPECT_GT(test::fraction(p, {330, 192, 430, 230}, isWhite), 0.01) << "the caption's letters";
}

TEST_F(ScreensPicture, TheWinPanelDimsTheSceneListsWhereTheCoinsCameFromAndRevealsItsGreenNextButton) {
    eng::AdServiceSettings ads = game::adServiceSettings(eng::AdBehaviour::Ready);
    ads.readyDelay = 0.0;
    engine.ads().configure(ads);
    {
        eng::Scene::BuildBatch batch(engine.scene());
        engine.scene().createObject("Ads").addComponent<game::AdsHandler>();
    }
    engine.ads().hideBanner();
    frame();
    frame(); // the rewarded video becomes ready
    parameters->iScores = 57;
    parameters->PayRunCoins(57, game::CoinSource::DISTANCE);
    parameters->PayRunCoins(50, game::CoinSource::WALLS);
    parameters->PayRunCoins(7, game::CoinSource::PICKUPS);
    parameters->s_LevelTitle = "level_meadow";
    parameters->bTaskFail = false;
    parameters->isHelpful = false; // the first result's tip would lie over the title
    bar->SetResultsPanel();
    settle();
    const eng::Picture& p = shot("screen_results_win.png");

    // Outside the card the sky is dimmed behind the panel.
    EXPECT_EQ(test::fraction(p, {0, 40, 140, 320}, isSky), 0.0);
    const test::Rgb dimmed = test::average(p, {0, 40, 140, 320});
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 300);
    EXPECT_GT(test::fraction(p, {160, 150, 175, 300}, isCard), 0.95);
    // "Next": 380 x 88 units at 252 below the centre, revealed, with its caption faded in.
    const test::Rect next{228, 288, 412, 324};
    EXPECT_GT(test::fraction(p, next, isGreen), 0.6);
    EXPECT_GT(test::fraction(p, next, isWhite), 0.02);
    // The video's total above it in the accent colour, the title in the accent on top.
    EXPECT_GT(test::fraction(p, {220, 244, 420, 276}, isOrange), 0.5);
    EXPECT_EQ(eng::ui::labelText(engine.scene(), "GameBar/ResultsWin/Reward/Amount"), "456");
    EXPECT_GT(test::fraction(p, {190, 55, 450, 85}, isOrange), 0.05);
    // The level's name under the title.
    EXPECT_EQ(eng::ui::labelText(engine.scene(), "GameBar/ResultsWin/LevelName"), "Meadow");
    EXPECT_GT(test::fraction(p, {290, 88, 350, 100}, isCard), 0.2);
    EXPECT_LT(test::fraction(p, {290, 88, 350, 100}, isCard), 0.98) << "drawn";
    // The distance tile's number.
    EXPECT_GT(test::fraction(p, {205, 125, 285, 145}, isNavyText), 0.03);
    // Under the Coins tile, the four sources: each number drawn at the right of its line, before a
    // gold coin that says the figure is coins.
    const struct {
        const char* path;
        const char* text;
        test::Rect number;
        test::Rect coin;
    } lines[] = {{"GameBar/ResultsWin/distance/Value", "57", {286, 205, 298, 217}, {302, 208, 309, 215}},
                 {"GameBar/ResultsWin/record_bonus/Value", "0", {436, 205, 448, 217}, {452, 208, 459, 215}},
                 {"GameBar/ResultsWin/walls/Value", "50", {286, 219, 298, 231}, {302, 222, 309, 229}},
                 {"GameBar/ResultsWin/pickups/Value", "7", {436, 219, 448, 231}, {452, 222, 459, 229}}};
    for (const auto& line : lines) {
        EXPECT_EQ(eng::ui::labelText(engine.scene(), line.path), line.text) << line.path;
        EXPECT_GT(test::fraction(p, line.number, isNavyText), 0.02) << line.path;
        EXPECT_GT(test::fraction(p, line.coin, isGold), 0.6) << line.path;
        EXPECT_EQ(test::fraction(p, line.coin, isNavyText), 0.0)
            << line.path << ": the figure stays clear of it";
    }
}

TEST_F(ScreensPicture, TheRunHudShowsTheCoinsThePauseButtonTheGaugeAndThePopUps) {
    parameters->iCurentCoins = 75;
    bar->SetGameStartPanel();
    bar->SetBoost();
    parameters->fBoost = 0.5f;
    settle(); // uncovered; the gauge swept in and now follows the boost left
    bar->SetPopUpNumber(50);
    bar->SetNewRecords(88);
    for (int i = 0; i < 12; ++i)
        frame();
    const eng::Picture& p = shot("screen_run_hud.png");

    // The pause button: 96 units square in the top right corner, navy on the sky.
    EXPECT_EQ(test::fraction(p, {600, 16, 622, 52}, isSky), 0.0);
    EXPECT_GT(test::fraction(p, {560, 60, 640, 100}, isSky), 0.95);
    // The gauge: 520 x 30 units low in the middle, filled halfway from the left.
    EXPECT_GT(test::fraction(p, {194, 276, 310, 286}, isOrange), 0.8);
    EXPECT_EQ(test::fraction(p, {330, 276, 445, 286}, isOrange), 0.0);
    // The gold numbers: the record's above the middle, a coin pop-up beside it.
    EXPECT_GT(test::fraction(p, {220, 98, 420, 150}, isGold), 0.05);
    EXPECT_GT(test::fraction(p, {40, 140, 640, 220}, isGold), 0.005);
}

TEST_F(ScreensPicture, TheUpgradeCardsShowAPriceAVideoBadgeOrTheCapAtTheirFoot) {
    game::ProFile::str_PlayerData.i_BoostLevel = 20; // 1995 coins: more than the 1250 saved
    game::ProFile::str_PlayerData.i_JumpLevel = 100; // at the cap
    eng::ui::activate(eng::ui::findObject(engine.scene(), "GameBar/Upgrades"), true);
    settle();
    const eng::Picture& p = shot("screen_upgrades.png");

    // Outside the panel's card the scene is dimmed.
    EXPECT_EQ(test::fraction(p, {0, 40, 80, 320}, isSky), 0.0);
    EXPECT_GT(test::fraction(p, {95, 160, 100, 300}, isCard), 0.95);
    // Three cards 295 units apart, each with a 230 x 64 pill 150 below the centre: the boost card's
    // video badge, the start speed's green price tag, the jump's muted cap.
    const test::Rect boostPill{125, 245, 220, 265}, speedPill{272, 245, 368, 265},
        jumpPill{420, 245, 515, 265};
    EXPECT_GT(test::fraction(p, boostPill, isOrange), 0.5);
    EXPECT_EQ(test::fraction(p, boostPill, isGreen), 0.0);
    EXPECT_GT(test::fraction(p, speedPill, isGreen), 0.5);
    EXPECT_GT(test::fraction(p, speedPill, isGold), 0.05) << "the coin on the price tag";
    EXPECT_GT(test::fraction(p, jumpPill, isMuted), 0.5);
    EXPECT_GT(test::fraction(p, {450, 247, 485, 263}, isWhite), 0.04) << "the cap's caption";
    // The level numbers in dark text above the pills, and each card's picture.
    for (const int x : {172, 320, 467}) {
        EXPECT_GT(test::fraction(p, {x - 20, 210, x + 20, 230}, isNavyText), 0.03) << x;
        EXPECT_GT(test::fraction(p, {x - 35, 135, x + 35, 180},
                                 [](const test::Rgb& c) {
                                     return isOrange(c) || c.distance({51, 115, 217}) < 40;
                                 }),
                  0.02)
            << x;
    }
}

// No advert service in this scene, so no video is ever ready: a press on the boost card's badge
// says so in place of the dimmed price and "Watch video".
TEST_F(ScreensPicture, AVideoBadgeWithoutAVideoSaysSoInPlaceOfItsOffer) {
    game::ProFile::str_PlayerData.i_BoostLevel = 20; // 1995 coins: more than the 1250 saved
    eng::ui::activate(eng::ui::findObject(engine.scene(), "GameBar/Upgrades"), true);
    settle();
    const test::Rect coin{120, 250, 132, 261}, words{140, 247, 215, 263};
    const eng::Picture& offer = shot("screen_upgrades_offer.png");
    EXPECT_GT(test::fraction(offer, coin, isGold), 0.2) << "the dimmed coin of the price";
    EXPECT_EQ(test::fraction(offer, coin, isWhite), 0.0);
    // The price's figures are white let through at half strength: lighter than the badge, never white.
    const test::Rect price{136, 249, 160, 262}, watch{162, 249, 215, 262};
    const auto lighter = [](const test::Rgb& c) { return c.b > 90 && c.g > 170; };
    EXPECT_GT(test::fraction(offer, price, lighter), 0.03) << "the price is there";
    EXPECT_EQ(test::fraction(offer, price, isWhite), 0.0) << "and dimmed";
    EXPECT_GT(test::fraction(offer, watch, isWhite), 0.02) << "beside \"Watch video\" in full white";

    auto* boost = eng::ui::find<eng::ui::Widget>(engine.scene(), "GameBar/Upgrades/Boost");
    ASSERT_NE(boost, nullptr);
    ASSERT_TRUE(eng::ui::click(engine.ui(), *boost));
    for (int i = 0; i < 10; ++i)
        frame();
    const eng::Picture& p = shot("screen_upgrades_no_video.png");
    const test::Rect boostPill{125, 245, 220, 265};
    EXPECT_GT(test::fraction(p, boostPill, isOrange), 0.5) << "still the video badge";
    EXPECT_EQ(test::fraction(p, coin, isGold), 0.0) << "the price gives way to the message";
    EXPECT_GT(test::fraction(p, words, isWhite), 0.02) << "the message's letters";
    EXPECT_GT(test::fraction(p, coin, isWhite), 0.02) << "a wider line than \"Watch video\"";
}

TEST_F(ScreensPicture, TheOptionsShowEachSettingOnItsControl) {
    game::ProFile::str_ProFileData.OPTONS_dSoundVol = 1.0;
    game::ProFile::str_ProFileData.OPTONS_dMusicVol = 0.5;
    game::ProFile::str_ProFileData.OPTONS_iVibration = 1;
    eng::ui::activate(eng::ui::findObject(engine.scene(), "GameBar/Options"), true);
    settle();
    const eng::Picture& p = shot("screen_options.png");

    const auto isBlue = [](const test::Rgb& c) { return c.distance({51, 115, 217}) < 40; };
    EXPECT_EQ(test::fraction(p, {0, 40, 80, 320}, isSky), 0.0) << "dimmed around the card";
    // Rows 80 units apart from 160 above the centre; toggles 64 units square 240 left of it.
    EXPECT_GT(test::fraction(p, {193, 93, 207, 107}, isGreen), 0.8) << "sound on";
    EXPECT_GT(test::fraction(p, {193, 173, 207, 187}, isGreen), 0.8) << "vibration on";
    EXPECT_EQ(test::fraction(p, {193, 213, 207, 227}, isGreen), 0.0) << "windowed";
    // The sliders: 170 units wide, 85 left of the centre; the sound full, the music half.
    EXPECT_GT(test::fraction(p, {240, 97, 300, 103}, isBlue), 0.8);
    EXPECT_GT(test::fraction(p, {240, 137, 262, 143}, isBlue), 0.8);
    EXPECT_EQ(test::fraction(p, {285, 137, 300, 143}, isBlue), 0.0);
    // The resolution and difficulty lists on the right show their values in dark text.
    EXPECT_GT(test::fraction(p, {460, 92, 535, 108}, isNavyText), 0.05);
    EXPECT_GT(test::fraction(p, {460, 132, 535, 148}, isNavyText), 0.05);
}

// Two vehicles owned and the second selected; 1250 coins do not cover the third, so it and the
// locked ones after it are dimmed.
TEST_F(ScreensPicture, TheMarketShowsEachVehicleInItsColoursWithLocksOnThoseNotOwned) {
    game::ProFile::str_PlayerData.i_Car = 1;
    game::ProFile::str_PlayerData.i_SelectCar = 1;
    eng::ui::activate(eng::ui::findObject(engine.scene(), "GameBar/Market"), true);
    settle();
    const eng::Picture& p = shot("screen_market.png");
    EXPECT_EQ(test::fraction(p, {0, 40, 60, 320}, isSky), 0.0) << "dimmed around the card";
    // Five tiles 184 units apart; each car's body in its own paint at the middle of its turn.
    const auto isRed = [](const test::Rgb& c) { return c.r > 180 && c.g < 80 && c.b < 80; };
    const auto isBlue = [](const test::Rgb& c) { return c.b > 170 && c.r < 80 && c.g < 120; };
    EXPECT_GT(test::fraction(p, {132, 157, 140, 165}, isRed), 0.5) << "the first vehicle's paint";
    EXPECT_GT(test::fraction(p, {224, 160, 232, 167}, isBlue), 0.5) << "the second vehicle's paint";
    // The owned vehicles' Select buttons are solid; the third's Buy is dimmed, like the locks after it.
    const auto isButtonBlue = [](const test::Rgb& c) { return c.distance({51, 115, 217}) < 40; };
    EXPECT_GT(test::fraction(p, {200, 240, 210, 260}, isButtonBlue), 0.8);
    EXPECT_EQ(test::fraction(p, {296, 240, 306, 260}, isButtonBlue), 0.0);
    EXPECT_GT(test::fraction(p, {296, 240, 306, 260}, [](const test::Rgb& c) { return c.b > c.r + 40; }), 0.8)
        << "still there, only paler";
    for (const int x : {412, 504}) {
        EXPECT_EQ(test::fraction(p, {x - 40, 240, x + 40, 260}, isButtonBlue), 0.0) << x << ": no button";
        // The lock's pill, paler than the muted grey, with the price in lighter letters on it.
        const test::Rect pill{x - 5, 204, x + 25, 216};
        EXPECT_GT(test::fraction(p, pill, [](const test::Rgb& c) { return c.r > 150 && c.r < 190; }), 0.3)
            << x;
        EXPECT_GT(test::fraction(p, pill, [](const test::Rgb& c) { return c.r > 195; }), 0.05)
            << x << ": the price";
    }
}

// German and Italian, the languages with the longest words: on the main menu every caption stays off
// its pill's round ends, and the help button keeps clear of the coin pill; on the options every
// caption ends before its control. The pictures are written for a look by eye.
TEST_F(ScreensPicture, GermanAndItalianCaptionsStayInsideTheirButtonsAndClearOfTheControls) {
    const auto pixels = [this](const std::string& path) {
        eng::GameObject* o = eng::ui::findObject(engine.scene(), path);
        const auto* w = o ? o->getComponent<eng::ui::Widget>() : nullptr;
        EXPECT_NE(w, nullptr) << path;
        const eng::ui::Rect r = w ? w->rect() : eng::ui::Rect{};
        return test::Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.w),
                          static_cast<int>(r.y + r.h)};
    };
    // The letters' cores, whiter than the card behind a pill's round ends.
    const auto isLetter = [](const test::Rgb& c) { return c.r > 245 && c.g > 245 && c.b > 245; };
    for (const std::string code : {"DE", "IT"}) {
        ASSERT_TRUE(engine.localisation().setLanguage(code));
        parameters->en_MainMenuState = game::enumMainMenuState::GAME_START_MENU;
        bar->SetMainMenu();
        settle();
        const eng::Picture& menu = shot(("screen_main_menu_" + code + ".png").c_str());
        for (const char* name :
             {"OptionsButton", "MarketButton", "UpgradesButton", "HelpButton", "Website", "Quit"}) {
            const test::Rect b = pixels(std::string("GameBar/MainMenu/") + name);
            const int cap = (b.y1 - b.y0) / 4; // a quarter of the height at each end
            const test::Rect middle{b.x0 + cap, b.y0, b.x1 - cap, b.y1};
            EXPECT_GT(test::fraction(menu, middle, isLetter), 0.001)
                << code << " " << name << ": its caption";
            EXPECT_EQ(test::fraction(menu, {b.x0, b.y0 + cap, b.x0 + cap - 1, b.y1 - cap}, isLetter), 0.0)
                << code << " " << name << ": letters in the left end";
            EXPECT_EQ(test::fraction(menu, {b.x1 - cap + 1, b.y0 + cap, b.x1, b.y1 - cap}, isLetter), 0.0)
                << code << " " << name << ": letters in the right end";
        }
        const test::Rect help = pixels("GameBar/MainMenu/HelpButton");
        const test::Rect coins = pixels("GameBar/HudDataRegular/CoinPill");
        EXPECT_GT(help.x0, coins.x1) << code << ": the help button beside the coin pill";
        EXPECT_GT(test::fraction(menu, {coins.x1 + 1, coins.y0, help.x0 - 1, coins.y1}, isSky), 0.95) << code;

        bar->HideVisitLayers();
        eng::ui::activate(eng::ui::findObject(engine.scene(), "GameBar/Options"), true);
        settle();
        const eng::Picture& options = shot(("screen_options_" + code + ".png").c_str());
        for (const game::OptionDef& def : game::kOptionDefs) {
            const test::Rect caption = pixels(std::string("GameBar/Options/") + def.labelKey);
            const test::Rect control = pixels(std::string("GameBar/Options/") + def.name);
            EXPECT_GT(test::fraction(options, caption, isNavyText), 0.005) << code << " " << def.labelKey;
            ASSERT_GT(control.x0, caption.x1 + 1) << code << " " << def.labelKey;
            EXPECT_EQ(
                test::fraction(options, {caption.x1 + 1, caption.y0, control.x0 - 1, caption.y1}, isNavyText),
                0.0)
                << code << " " << def.labelKey << ": text between the caption and its control";
        }
        eng::ui::activate(eng::ui::findObject(engine.scene(), "GameBar/Options"), false);
    }
}

} // namespace
