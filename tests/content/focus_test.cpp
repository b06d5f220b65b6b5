// The keyboard's and gamepad's focus on every panel of the game's screen: it covers each shown control
// of the panel once, starts on the panel's main button, and Back closes what is on top (an open list
// before its panel). Losing the window's focus pauses a run and lets go of what is held.
#include "platform/ui/button.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/slider.h"
#include "platform/ui/widget.h"
#include "screens_fixture.h"
#include "support/case_name.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using State = game::enumLevelHandlerState;

// Helpers that press keys and buttons as a player would, run frames so the interface can react,
// and look up widgets by their path in the scene. A test names the control it expects and compares
// the pointer from widget() with the one the interface reports as focused.
class Focus : public test::ScreensTest {
protected:
    eng::ui::Widget* widget(const std::string& path) {
        // Null comes back both for a path that finds no object and for an object without a widget.
        eng::GameObject* o = eng::ui::findObject(engine.scene(), path);
        return o ? o->getComponent<eng::ui::Widget>() : nullptr;
    }
    // Every control shown under `object`: what the focus must be able to reach there.
    void shownControls(eng::GameObject& object, std::set<eng::ui::Widget*>& out) {
        // A hidden object ends the search for its whole branch, since nothing below it can be
        // shown.
        if (!object.activeInHierarchy())
            return;
        if (auto* w = object.getComponent<eng::ui::Widget>(); w && w->isActiveAndEnabled() && w->focusable())
            out.insert(w);
        for (std::size_t i = 0; i < object.transform().childCount(); ++i)
            shownControls(object.transform().child(i)->gameObject(), out);
    }
    // Press and release each get a frame of their own, so the next call with the same button
    // counts as a new press. One key therefore costs two frames.
    void key(eng::Button button) {
        input.press(button);
        frame();
        input.release(button);
        frame();
    }
    // The condition is tested before each frame and again at the end, so it may run many times and
    // should change nothing. If it holds at once, no frame runs.
    bool waitFor(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            frame();
        return done();
    }
    // Tab onto the control, then Enter: as a keyboard player opens it.
    void keyTo(const std::string& path) {
        eng::ui::Widget* target = widget(path);
        // The limit of 40 keeps a control that Tab cannot reach from looping forever; the
        // assertion below then names its path.
        for (int i = 0; i < 40 && engine.ui().focus() != target; ++i)
            key(eng::Button::Next);
        ASSERT_EQ(engine.ui().focus(), target) << path;
        key(eng::Button::Fire1);
        frame();
    }
    // A fatal assertion leaves only the function it stands in, so the caller has to ask
    // HasFatalFailure() before it goes on. The wait gives the results up to 2400 frames to appear.
    void playARun() {
        ASSERT_TRUE(click("GameBar/MainMenu/Play"));
        frame();
        ASSERT_TRUE(playTheRun());
        ASSERT_TRUE(waitFor([&] { return shown("GameBar/ResultsWin/LeadOn"); }, 2400));
    }
};

// One panel, the way to it and what to expect there. The opener takes a Focus because PanelFocus,
// which needs this struct as its parameter type, is declared later.
struct PanelCase {
    std::string name;
    std::function<void(Focus&)> open; // from the main menu of a returning player
    std::string panel;
    std::string main; // the control the focus starts on
    bool backCloses;  // Back takes the panel away
};

// The using lines make the helpers public here, so that the free openers in the case table can
// call them.
class PanelFocus : public Focus, public ::testing::WithParamInterface<PanelCase> {
public:
    void openPanel() { GetParam().open(*this); }
    using Focus::click;
    using Focus::playARun;
};

TEST_P(PanelFocus, CoversEachShownControlOnceStartsOnTheMainButtonAndBackCloses) {
    const PanelCase& c = GetParam();
    storedPlayer(5);
    toMenu();
    openPanel();
    // An assertion that fails in the opener returns from the opener alone; this stops the test
    // too.
    ASSERT_FALSE(HasFatalFailure());
    frames(2);
    ASSERT_TRUE(shown(c.panel.c_str())) << c.panel;

    std::set<eng::ui::Widget*> expected;
    shownControls(*eng::ui::findObject(engine.scene(), c.panel), expected);
    const std::span<eng::ui::Widget* const> order = engine.ui().focusOrder();
    // A set drops repeats: an order of five entries with one control twice gives a set of four, so
    // the sizes differ.
    const std::set<eng::ui::Widget*> reached(order.begin(), order.end());
    EXPECT_EQ(reached.size(), order.size()) << "a control comes twice in the focus order";
    EXPECT_EQ(reached, expected) << "the focus order is not the panel's shown controls";

    EXPECT_EQ(engine.ui().focus(), widget(c.main)) << "the focus does not start on " << c.main;

    // Tab visits every control once and comes back round.
    std::set<eng::ui::Widget*> visited;
    // The focus starts on the main button, so as many Tabs as there are controls must end there
    // again: with four controls, the fourth Tab closes the ring.
    for (std::size_t i = 0; i < order.size(); ++i) {
        key(eng::Button::Next);
        visited.insert(engine.ui().focus());
    }
    EXPECT_EQ(visited, reached);
    EXPECT_EQ(engine.ui().focus(), widget(c.main)) << "Tab comes back round to where it began";

    if (c.backCloses) {
        key(eng::Button::Back);
        frames(2);
        EXPECT_FALSE(shown(c.panel.c_str())) << "Back leaves " << c.panel << " open";
    }
}

// The cast holds because the openers are called by openPanel(), which passes a PanelFocus.
// ASSERT_TRUE needs a function that returns void.
void openWith(Focus& t, const char* button) {
    ASSERT_TRUE(static_cast<PanelFocus&>(t).click(button)) << button;
}

// The main menu needs no opener and is not tried with Back. Names with spaces go through
// caseName(), as GoogleTest does not accept spaces in a test name.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelFocus,
    ::testing::Values(PanelCase{"main menu", [](Focus&) {}, "GameBar/MainMenu", "GameBar/MainMenu/Play",
                                false},
                      PanelCase{"options", [](Focus& t) { openWith(t, "GameBar/MainMenu/OptionsButton"); },
                                "GameBar/Options", "GameBar/Options/Back", true},
                      PanelCase{"upgrades", [](Focus& t) { openWith(t, "GameBar/MainMenu/UpgradesButton"); },
                                "GameBar/Upgrades", "GameBar/Upgrades/Back", true},
                      PanelCase{"market", [](Focus& t) { openWith(t, "GameBar/MainMenu/MarketButton"); },
                                "GameBar/Market", "GameBar/Market/Back", true},
                      PanelCase{"help pages", [](Focus& t) { openWith(t, "GameBar/MainMenu/HelpButton"); },
                                "GameBar/HelpPages", "GameBar/HelpPages/Back", true},
                      PanelCase{"pause",
                                [](Focus& t) {
                                    openWith(t, "GameBar/MainMenu/Play");
                                    openWith(t, "GameBar/HudMenuButton");
                                },
                                "GameBar/Pause", "GameBar/Pause/Resume", true},
                      PanelCase{"options from the pause",
                                [](Focus& t) {
                                    openWith(t, "GameBar/MainMenu/Play");
                                    openWith(t, "GameBar/HudMenuButton");
                                    openWith(t, "GameBar/Pause/OptionsButton");
                                },
                                "GameBar/Options", "GameBar/Options/Back", true},
                      PanelCase{"results", [](Focus& t) { static_cast<PanelFocus&>(t).playARun(); },
                                "GameBar/ResultsWin", "GameBar/ResultsWin/LeadOn", true}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(Focus, TheHowToCardStartsOnGotIt) {
    toMenu(); // a new player
    ASSERT_TRUE(shown("GameBar/Help"));
    EXPECT_EQ(engine.ui().focus(), widget("GameBar/Help/GotIt"));
    key(eng::Button::Fire1);
    frames(2);
    EXPECT_FALSE(shown("GameBar/Help"));
    EXPECT_EQ(engine.ui().focus(), widget("GameBar/MainMenu/Play")) << "the menu behind it takes the focus";
}

TEST_F(Focus, BackClosesAnOpenListAloneAndTheFocusGoesBackToIt) {
    storedPlayer(5);
    toMenu();
    // Opened by keys rather than by click(), so the focus is on this button beforehand and can
    // return to it at the end.
    keyTo("GameBar/MainMenu/OptionsButton");
    auto* language = dynamic_cast<eng::ui::PopupList*>(widget("GameBar/Options/Language"));
    ASSERT_NE(language, nullptr);
    keyTo("GameBar/Options/Language");
    ASSERT_TRUE(language->isOpen());
    eng::ui::Widget* item = engine.ui().focus();
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, language) << "the keys start on the chosen item of the open list";

    key(eng::Button::Back);
    EXPECT_FALSE(language->isOpen());
    EXPECT_TRUE(shown("GameBar/Options")) << "Back closed the options under the list";
    EXPECT_EQ(engine.ui().focus(), language);

    key(eng::Button::Back);
    EXPECT_FALSE(shown("GameBar/Options"));
    EXPECT_EQ(engine.ui().focus(), widget("GameBar/MainMenu/OptionsButton"))
        << "the focus returns to the button that opened the panel";
}

TEST_F(Focus, DownAndEnterPickTheNextItemOfAnOpenList) {
    storedPlayer(5);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/OptionsButton"));
    frames(2);
    auto* language = dynamic_cast<eng::ui::PopupList*>(widget("GameBar/Options/Language"));
    ASSERT_NE(language, nullptr);
    const int before = language->selectedIndex();
    ASSERT_GE(before, 0);
    // The chosen item must have one after it for Down to reach. With an index of -1 the unsigned
    // sum would wrap to 0 and could pass, so the negative case is ruled out first.
    ASSERT_LT(static_cast<std::size_t>(before) + 1, language->items.size());
    keyTo("GameBar/Options/Language");
    ASSERT_TRUE(language->isOpen());
    key(eng::Button::Down);
    key(eng::Button::Fire1);
    frames(2);
    EXPECT_FALSE(language->isOpen());
    EXPECT_EQ(language->selectedIndex(), before + 1);
}

TEST_F(Focus, LeftAndRightMoveAFocusedSlider) {
    storedPlayer(5);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/OptionsButton"));
    frames(2);
    auto* volume = dynamic_cast<eng::ui::Slider*>(widget("GameBar/Options/MusicVolume"));
    ASSERT_NE(volume, nullptr);
    for (int i = 0; i < 20 && engine.ui().focus() != volume; ++i)
        key(eng::Button::Next);
    ASSERT_EQ(engine.ui().focus(), volume);
    // A middle value leaves room on both sides, so a limit does not swallow a step. Left goes one
    // step down, and the two Rights then end one step above 0.5.
    volume->setValue(0.5f);
    key(eng::Button::Left);
    EXPECT_NEAR(volume->value(), 0.5f - volume->keyStep(), 1e-5f);
    EXPECT_EQ(engine.ui().focus(), volume) << "left moved the slider, not the focus";
    key(eng::Button::Right);
    key(eng::Button::Right);
    EXPECT_NEAR(volume->value(), 0.5f + volume->keyStep(), 1e-5f);
}

TEST_F(Focus, LosingTheWindowPausesARunLetsGoOfTheHoldAndComingBackDoesNotResume) {
    storedPlayer(5);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frames(10);
    ASSERT_EQ(runState(), State::LEVEL_ACCELERATION);
    // The pointer goes down and the test never lifts it, so the hold is still on when the window
    // loses the focus.
    input.pointerDown(centreOf("GameBar/HudAcceleration"));
    frame();
    ASSERT_TRUE(game::LevelHandler::instace->b_Tap);

    input.push(eng::InputEvent::of(eng::InputEvent::Type::FocusLost));
    frame();
    EXPECT_TRUE(shown("GameBar/Pause"));
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_FALSE(game::LevelHandler::instace->b_Tap) << "the held press was let go";

    input.push(eng::InputEvent::of(eng::InputEvent::Type::FocusGained));
    // Several frames give a delayed resume the chance to show itself.
    frames(3);
    EXPECT_TRUE(shown("GameBar/Pause")) << "the focus coming back resumed by itself";
    EXPECT_EQ(engine.time().timeScale(), 0.0f);

    key(eng::Button::Pause); // P or Start resumes
    EXPECT_FALSE(shown("GameBar/Pause"));
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(Focus, LosingTheWindowInTheMenuPausesNothing) {
    storedPlayer(5);
    toMenu();
    // No run is going on here, so time must keep its normal scale.
    input.push(eng::InputEvent::of(eng::InputEvent::Type::FocusLost));
    frames(2);
    EXPECT_FALSE(shown("GameBar/Pause"));
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

} // namespace
