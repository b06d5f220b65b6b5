// The help pages and the one-time tips in the real screens: the pages from the main menu and from
// the options, and the tips of a first run that come once and are stored with the run's save.
#include "screens_fixture.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "support/stored_record.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Plays through the menus and a run by clicking widgets by their path, then checks which screens
// and tips are shown and what has been stored. Each test sets up a stored player and goes to the
// menu before it clicks. A tip marks its flag in the live player data when it appears, while the
// stored record changes only with a save, so the tests read the two separately.
class HelpScreens : public test::ScreensTest {
protected:
    static game::structPlayerData storedRecord() { return test::storedPlayerRecord(); }

    // The names of the shown labels and buttons of `panel` that the tip at `tip` lies over, but its
    // title (the one line a tip may hide for a few seconds).
    std::vector<std::string> coveredBy(const char* tip, const char* panel) {
        // Brings the rectangles up to date before they are compared.
        engine.ui().layout();
        eng::GameObject* tipObject = eng::ui::findObject(engine.scene(), tip);
        eng::GameObject* panelObject = eng::ui::findObject(engine.scene(), panel);
        EXPECT_NE(tipObject, nullptr) << tip;
        EXPECT_NE(panelObject, nullptr) << panel;
        std::vector<std::string> covered;
        // A gtest ASSERT cannot be used in a function that returns a value. The failed EXPECT
        // above has already failed the test, so the empty list returned here cannot pass for
        // "nothing covered".
        if (!tipObject || !panelObject)
            return covered;
        const eng::ui::Rect t = tipObject->getComponent<eng::ui::Widget>()->rect();
        // The comparison is strict, so rectangles that only share an edge do not overlap: for
        // spans 0 to 10 and 10 to 20 it asks whether 10 > 10.
        const auto overlaps = [&t](const eng::ui::Rect& r) {
            return std::min(t.max().x, r.max().x) > std::max(t.x, r.x) &&
                   std::min(t.max().y, r.max().y) > std::max(t.y, r.y);
        };
        // Takes itself as a parameter because a lambda has no name to call itself by. An early
        // return skips the whole subtree, so nothing under a hidden object is reported. Only a
        // Title directly below the panel is exempt; one deeper down counts.
        const auto walk = [&](auto& self, eng::GameObject& o) -> void {
            if (!o.activeInHierarchy() ||
                (o.name() == "Title" && o.transform().parent() == &panelObject->transform()))
                return;
            // A container is not reported itself, but its children are still visited.
            const bool readable = o.getComponent<eng::ui::Label>() || o.getComponent<eng::ui::Button>();
            if (const auto* w = o.getComponent<eng::ui::Widget>(); readable && w && overlaps(w->rect()))
                covered.push_back(o.name());
            for (std::size_t i = 0; i < o.transform().childCount(); ++i)
                self(self, o.transform().child(i)->gameObject());
        };
        walk(walk, *panelObject);
        return covered;
    }
};

TEST_F(HelpScreens, ThePagesTurnWithTheirButtonsAndReopenOnTheFirst) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/HelpButton"));
    frame();
    ASSERT_TRUE(shown("GameBar/HelpPages"));
    EXPECT_TRUE(shown("GameBar/HelpPages/Page0"));
    EXPECT_FALSE(shown("GameBar/HelpPages/Page1"));
    EXPECT_FALSE(shown("GameBar/HelpPages/PageBack"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(click("GameBar/HelpPages/PageForward")) << i;
    EXPECT_TRUE(shown("GameBar/HelpPages/Page4"));
    EXPECT_FALSE(shown("GameBar/HelpPages/Page0"));
    EXPECT_FALSE(shown("GameBar/HelpPages/PageForward")) << "the last page";
    // Leaves the pages from the last one, so that reopening shows they start at the first and not
    // where they were left.
    pressBack();
    EXPECT_TRUE(shown("GameBar/MainMenu"));
    ASSERT_TRUE(click("GameBar/MainMenu/HelpButton"));
    frame();
    EXPECT_TRUE(shown("GameBar/HelpPages/Page0"));
    EXPECT_FALSE(shown("GameBar/HelpPages/Page4"));
}

TEST_F(HelpScreens, FromTheOptionsThePagesGoBackToTheOptionsWhichStillSaveOnClosing) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/OptionsButton"));
    frame();
    // The setting is changed before the detour to the help pages, so the check at the end shows
    // that the change survives it and is saved when the options close.
    ASSERT_TRUE(click("GameBar/Options/TimeBar"));
    ASSERT_TRUE(click("GameBar/Options/HelpButton"));
    frame();
    ASSERT_TRUE(shown("GameBar/HelpPages"));
    EXPECT_FALSE(shown("GameBar/Options"));
    pressBack();
    EXPECT_TRUE(shown("GameBar/Options"));
    EXPECT_FALSE(shown("GameBar/HelpPages"));
    pressBack();
    EXPECT_TRUE(shown("GameBar/MainMenu"));
    EXPECT_EQ(storedRecord().i_TimeLimit, 0) << "the options saved on closing";
}

TEST_F(HelpScreens, AFirstRunBringsItsTipsOnceAndTheRunsSaveKeepsThem) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(game::GameParameter::instace->isHelpful);
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    EXPECT_TRUE(shown("GameBar/Tips/TipRunUp"));
    EXPECT_EQ(game::ProFile::str_PlayerData.iShowHelpful_01, 1);
    ASSERT_TRUE(jumpAndHold());
    // Waits for the tip for at most 60 frames. The loop also ends when the tip never comes, so the
    // check after it is what decides; the waits below work the same way.
    for (int i = 0; i < 60 && !shown("GameBar/Tips/TipFlight"); ++i)
        frame();
    EXPECT_TRUE(shown("GameBar/Tips/TipFlight"));
    EXPECT_FALSE(shown("GameBar/Tips/TipRunUp")) << "one tip at a time";
    // The pointer put down by jumpAndHold stays down until the boost is over, and only then is it
    // lifted.
    for (int i = 0; i < 300 && game::LevelHandler::instace->b_BoostEnable; ++i)
        frame();
    input.pointerUp(holdAt);
    for (int i = 0; i < 1800 && !shown("GameBar/ResultsWin"); ++i)
        frame();
    frames(30);
    EXPECT_TRUE(shown("GameBar/Tips/TipResult"));
    EXPECT_EQ(coveredBy("GameBar/Tips/TipResult", "GameBar/ResultsWin"), std::vector<std::string>{});
    // The result tip is on screen, but its flag is still only in the live data; the click on
    // LeadOn is what stores it.
    EXPECT_EQ(storedRecord().iShowHelpful_03, 0) << "not stored yet";

    ASSERT_TRUE(click("GameBar/ResultsWin/LeadOn")); // banks and saves
    frames(30);
    const game::structPlayerData stored = storedRecord();
    EXPECT_EQ(stored.iShowHelpful_01, 1);
    EXPECT_EQ(stored.iShowHelpful_02, 1);
    EXPECT_EQ(stored.iShowHelpful_03, 1);
    EXPECT_EQ(stored.iShowHelpful_04, 0) << "the upgrades were not visited";
    frames(400); // the tip fades and goes
    // Looks for the object itself and not for shown(), so a tip that is merely hidden would fail.
    EXPECT_EQ(eng::ui::findObject(engine.scene(), "GameBar/Tips/TipResult"), nullptr);
    if (engine.ads().overlay().visible) // the first return's interstitial
        engine.ads().pressBack();
    frames(2);
    // Starts a second run. Its run-up tip was flagged in the first one and must not be created
    // again.
    ASSERT_TRUE(click("GameBar/TapToPlayLight"));
    frame();
    EXPECT_EQ(eng::ui::findObject(engine.scene(), "GameBar/Tips/TipRunUp"), nullptr) << "once per profile";
}

TEST_F(HelpScreens, TheFirstVisitToTheUpgradesBringsItsTipOverTheTitleOnlyUntilTheCardCloses) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/UpgradesButton"));
    frame();
    ASSERT_TRUE(shown("GameBar/Tips/TipUpgrades"));
    EXPECT_EQ(coveredBy("GameBar/Tips/TipUpgrades", "GameBar/Upgrades"), std::vector<std::string>{});
    pressBack(); // the tip goes with its card, not over the menu or the next run's hint line
    ASSERT_TRUE(shown("GameBar/MainMenu"));
    EXPECT_EQ(eng::ui::findObject(engine.scene(), "GameBar/Tips/TipUpgrades"), nullptr);
}

TEST_F(HelpScreens, WithHelpTipsOffNoTipShows) {
    storedPlayer(3);
    // Has to stand between the two calls: the player must exist before the setting can be changed,
    // and the change must be in place when the menu starts.
    game::ProFile::str_ProFileData.strPlayerData[0].iShowHelp = 0;
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    EXPECT_EQ(eng::ui::findObject(engine.scene(), "GameBar/Tips/TipRunUp"), nullptr);
    // The flag stays 0, so a tip held back by the setting is not used up.
    EXPECT_EQ(game::ProFile::str_PlayerData.iShowHelpful_01, 0);
}

} // namespace
