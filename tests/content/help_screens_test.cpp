// The help pages and the one-time tips in the real screens: the pages from the main menu and from
// the options, and the tips of a first run that come once and are stored with the run's save, one at
// a time, never with the run's hint line, and never over what they talk about.
#include "screens_fixture.h"

#include "platform/ads/ad_service.h"
#include "platform/engine/engine_system.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "support/stored_record.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// What each tip talks about, which it must leave in sight: the run's HUD and the flight view for the
// run's tips (low over the road, below the sky), the results card for the results tip, the upgrades
// card for the upgrades tip.
struct TipRule {
    const char* tip;
    std::vector<const char*> panels;
    bool belowTheSky;
};
const TipRule kTipRules[] = {
    {"TipRunUp", {"GameBar/HudDataRegular", "GameBar/HudMenuButton", "GameBar/Boost"}, true},
    {"TipFlight", {"GameBar/HudDataRegular", "GameBar/HudMenuButton", "GameBar/Boost"}, true},
    {"TipResult", {"GameBar/ResultsWin"}, false},
    {"TipUpgrades", {"GameBar/Upgrades"}, false},
};

bool overlap(const eng::ui::Rect& a, const eng::ui::Rect& b) {
    return std::min(a.max().x, b.max().x) > std::max(a.x, b.x) &&
           std::min(a.max().y, b.max().y) > std::max(a.y, b.y);
}

// The shown widgets of `panel` that `tip` lies over (its title, tiles, heading ribbon, buttons and
// card alike), but the layers that cover the whole screen.
std::vector<std::string> coveredBy(eng::Engine& engine, const eng::ui::Rect& tip, eng::GameObject& panel) {
    const glm::vec2 screen = engine.ui().screenSize();
    std::vector<std::string> covered;
    const auto walk = [&](auto& self, eng::GameObject& o) -> void {
        if (!o.activeInHierarchy())
            return;
        if (const auto* w = o.getComponent<eng::ui::Widget>()) {
            const eng::ui::Rect r = w->rect();
            const bool wholeScreen = r.w >= screen.x && r.h >= screen.y;
            if (!wholeScreen && overlap(tip, r))
                covered.push_back(o.name());
        }
        for (std::size_t i = 0; i < o.transform().childCount(); ++i)
            self(self, o.transform().child(i)->gameObject());
    };
    walk(walk, panel);
    return covered;
}

// Looks at every frame: at most one tip, never with the run's hint line, and each tip clear of what
// it talks about and of the advert banner. Writes down each fault once and every tip it saw.
class TipWatch : public eng::EngineSystem {
public:
    std::vector<std::string> faults;
    std::set<std::string> seen;

    void onInput(eng::Engine& engine) override {
        eng::GameObject* tips = eng::ui::findObject(engine.scene(), "GameBar/Tips");
        if (!tips)
            return;
        engine.ui().layout();
        std::vector<eng::GameObject*> shownTips;
        for (std::size_t i = 0; i < tips->transform().childCount(); ++i)
            if (eng::GameObject& t = tips->transform().child(i)->gameObject();
                t.activeInHierarchy() && !t.isDestroying())
                shownTips.push_back(&t);
        if (shownTips.size() > 1)
            fault("two tips at once: " + shownTips[0]->name() + ", " + shownTips[1]->name());
        const eng::GameObject* hint = eng::ui::findObject(engine.scene(), "GameBar/HudDataHide/Hint");
        if (!shownTips.empty() && hint && hint->activeInHierarchy())
            fault(shownTips[0]->name() + " with the hint line");
        const glm::vec2 screen = engine.ui().screenSize();
        const eng::ScreenRect b = eng::bannerRect(eng::BannerPosition::BottomCenter,
                                                  static_cast<int>(screen.x), static_cast<int>(screen.y));
        const eng::ui::Rect banner{static_cast<float>(b.x), static_cast<float>(b.y),
                                   static_cast<float>(b.width), static_cast<float>(b.height)};
        for (eng::GameObject* t : shownTips) {
            seen.insert(t->name());
            const auto* w = t->getComponent<eng::ui::Widget>();
            if (!w) {
                fault(t->name() + " is no widget");
                continue;
            }
            const eng::ui::Rect r = w->rect();
            if (overlap(r, banner))
                fault(t->name() + " over the advert banner");
            for (const TipRule& rule : kTipRules) {
                if (t->name() != rule.tip)
                    continue;
                if (rule.belowTheSky && r.y < screen.y * 2.0f / 3.0f)
                    fault(t->name() + " over the sky");
                for (const char* path : rule.panels)
                    if (eng::GameObject* p = eng::ui::findObject(engine.scene(), path);
                        p && p->activeInHierarchy())
                        for (const std::string& name : coveredBy(engine, r, *p))
                            fault(t->name() + " over " + path + "/" + name);
            }
        }
    }

private:
    void fault(const std::string& what) {
        if (std::find(faults.begin(), faults.end(), what) == faults.end())
            faults.push_back(what);
    }
};

class HelpScreens : public test::ScreensTest {
protected:
    TipWatch watch;

    HelpScreens() { engine.addSystem(watch); }
    ~HelpScreens() override { engine.removeSystem(watch); }

    static game::structPlayerData storedRecord() { return test::storedPlayerRecord(); }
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
    for (int i = 0; i < 60 && !shown("GameBar/Tips/TipFlight"); ++i)
        frame();
    EXPECT_TRUE(shown("GameBar/Tips/TipFlight"));
    EXPECT_FALSE(shown("GameBar/Tips/TipRunUp")) << "one tip at a time";
    for (int i = 0; i < 300 && game::LevelHandler::instace->b_BoostEnable; ++i)
        frame();
    input.pointerUp(holdAt);
    for (int i = 0; i < 1800 && !shown("GameBar/ResultsWin"); ++i)
        frame();
    frames(30);
    EXPECT_TRUE(shown("GameBar/Tips/TipResult"));
    EXPECT_EQ(storedRecord().iShowHelpful_03, 0) << "not stored yet";

    ASSERT_TRUE(click("GameBar/ResultsWin/LeadOn")); // banks and saves
    frames(30);
    const game::structPlayerData stored = storedRecord();
    EXPECT_EQ(stored.iShowHelpful_01, 1);
    EXPECT_EQ(stored.iShowHelpful_02, 1);
    EXPECT_EQ(stored.iShowHelpful_03, 1);
    EXPECT_EQ(stored.iShowHelpful_04, 0) << "the upgrades were not visited";
    frames(400); // the tip fades and goes
    EXPECT_EQ(eng::ui::findObject(engine.scene(), "GameBar/Tips/TipResult"), nullptr);
    if (engine.ads().overlay().visible) // the first return's interstitial
        engine.ads().pressBack();
    frames(2);
    ASSERT_TRUE(click("GameBar/TapToPlayLight"));
    frame();
    EXPECT_EQ(eng::ui::findObject(engine.scene(), "GameBar/Tips/TipRunUp"), nullptr) << "once per profile";
    EXPECT_EQ(watch.seen, (std::set<std::string>{"TipRunUp", "TipFlight", "TipResult"}));
    EXPECT_EQ(watch.faults, std::vector<std::string>{});
}

TEST_F(HelpScreens, TheFirstVisitToTheUpgradesBringsItsTipAboveTheCardOnlyUntilTheCardCloses) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/UpgradesButton"));
    frame();
    ASSERT_TRUE(shown("GameBar/Tips/TipUpgrades"));
    pressBack(); // the tip goes with its card, not over the menu or the next run's hint line
    ASSERT_TRUE(shown("GameBar/MainMenu"));
    EXPECT_EQ(eng::ui::findObject(engine.scene(), "GameBar/Tips/TipUpgrades"), nullptr);
    EXPECT_EQ(watch.seen, std::set<std::string>{"TipUpgrades"});
    EXPECT_EQ(watch.faults, std::vector<std::string>{});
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
