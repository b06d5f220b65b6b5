// Every menu path ends in a run that can be played: through the real level scenes, each path leads to
// Play, then a press past the start line, a release and a hold must jump and boost. Each path is
// driven by the mouse (pointer presses), by the keyboard (SDL key events through the game's SDL
// input pump) and by a gamepad (a virtual controller on SDL's game controller path), so a layer left
// covering the hold area, or a screen that keys cannot reach, fails its row. The main menu's Quit
// asks first, and its three answers are reached the same three ways.
#include "ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens_fixture.h"
#include "support/case_name.h"
#include "support/sdl_devices.h"

#include <functional>
#include <set>
#include <string>

namespace {

using State = game::enumLevelHandlerState;

enum class Device { Pointer, Keyboard, Gamepad };

class InputPaths;

struct PathCase {
    std::string name;
    bool newPlayer;                          // the how-to card comes first
    std::function<void(InputPaths&)> leadTo; // from the first menu to a Play button of its own
    const char* play;                        // the control that starts the run at the end
};

struct Param {
    PathCase path;
    Device device;
};

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.path.name;
}

// The three devices' ways to press a control, go back and hold, for any table whose rows name a
// device.
template <typename Row>
class DevicePaths : public test::ScreensTest, public ::testing::WithParamInterface<Row> {
public:
    test::SdlDevices sdl{engine};

    Device device() const { return this->GetParam().device; }
    using ScreensTest::shown;

    eng::ui::Widget* widget(const char* path) {
        eng::GameObject* o = eng::ui::findObject(engine.scene(), path);
        return o ? o->getComponent<eng::ui::Widget>() : nullptr;
    }
    eng::ui::Widget* keyTarget() { return engine.ui().keyTarget(); }

    template <typename Done> bool waitFor(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    bool showing(eng::ui::Widget* w) { return w && w->gameObject().activeInHierarchy(); }

    // A key or pad button pressed in one frame and let go in the next.
    void keyTap(SDL_Keycode key) {
        sdl.key(key, true);
        frame();
        sdl.key(key, false);
        frame();
    }
    void padTap(SDL_GameControllerButton button) {
        sdl.padButton(button, true);
        frame();
        sdl.padButton(button, false);
        frame();
    }

    // Presses the control as this row's device does: a click, or the focus moved onto it (Tab, or
    // the D-pad towards it) and Enter or A.
    void activate(eng::ui::Widget* target, const char* what) {
        ASSERT_TRUE(showing(target)) << what << " is not on screen";
        switch (device()) {
        case Device::Pointer: {
            engine.ui().layout();
            ASSERT_EQ(engine.ui().widgetAt(target->rect().center()), target) << what << " is covered";
            const glm::vec2 at = target->rect().center(); // headless, window and UI pixels are one
            input.pointerDown(at);
            frames(2);
            input.pointerUp(at);
            frame();
            return;
        }
        case Device::Keyboard:
            for (int i = 0; i < 40 && keyTarget() != target; ++i)
                keyTap(SDLK_TAB);
            ASSERT_EQ(keyTarget(), target) << "Tab never reaches " << what;
            keyTap(SDLK_RETURN);
            return;
        case Device::Gamepad: {
            // Towards the target along its longer axis; where that only leads back to a control
            // already passed (Play and Upgrades below a corner button), the other axis first.
            std::set<eng::ui::Widget*> passed{keyTarget()};
            std::set<eng::ui::Widget*> otherAxisFirst;
            for (int i = 0; i < 40 && keyTarget() != target; ++i) {
                eng::ui::Widget* from = keyTarget();
                const glm::vec2 d =
                    target->rect().center() - (from ? from->rect().center() : glm::vec2(0.0f));
                const bool across = (std::abs(d.x) > std::abs(d.y)) != (otherAxisFirst.count(from) > 0);
                const auto towards = [&](bool x) {
                    return x ? (d.x < 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
                             : (d.y < 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
                };
                padTap(towards(across));
                if (from && keyTarget() == from)
                    padTap(towards(!across)); // nothing that way: the other axis
                if (keyTarget() != target && !passed.insert(keyTarget()).second)
                    otherAxisFirst.insert(from);
            }
            ASSERT_EQ(keyTarget(), target) << "the D-pad never reaches " << what;
            padTap(SDL_CONTROLLER_BUTTON_A);
            return;
        }
        }
    }
    void activate(const char* path) { activate(widget(path), path); }

    // Escape, or the gamepad's B (the mouse has no back button: a player reaches for Escape).
    void back() {
        if (device() == Device::Gamepad)
            padTap(SDL_CONTROLLER_BUTTON_B);
        else
            keyTap(SDLK_ESCAPE);
    }

    // The run's press: the hold area under the mouse, Space, or A.
    void hold(bool down) {
        switch (device()) {
        case Device::Pointer:
            if (down)
                input.pointerDown(holdAt);
            else
                input.pointerUp(holdAt);
            break;
        case Device::Keyboard:
            sdl.key(SDLK_SPACE, down);
            break;
        case Device::Gamepad:
            sdl.padButton(SDL_CONTROLLER_BUTTON_A, down);
            break;
        }
        frame();
    }

    // An advert over the screen is left the moment it may be: Skip or Close.
    void leaveAdvert() {
        if (!engine.ads().overlay().visible)
            return;
        game::AdOverlayView* view = game::AdOverlayView::instance;
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(
            waitFor([&] { return showing(view->skipButton()) || showing(view->closeButton()); }, 900));
        activate(showing(view->skipButton()) ? view->skipButton() : view->closeButton(),
                 "the advert's button");
        ASSERT_TRUE(waitFor([&] { return !engine.ads().overlay().visible; }, 10));
    }

    // Waits for the level's menu (or its tap prompt) after a scene load.
    void waitForLevel(const char* control) {
        ASSERT_TRUE(waitFor([&] { return showing(widget(control)) && !shown("GameBar/Fader/FadeIn"); }, 900))
            << control << " never came";
        frames(40); // the fader uncovers the scene
        leaveAdvert();
    }

    // Past the start line: a tap, a release and a hold. True when the tap jumped and the hold boosted.
    void jumpReleaseHold(bool& jumped, bool& boosted) {
        holdAt = centreOf("GameBar/HudAcceleration");
        jumped = boosted = false;
        ASSERT_TRUE(waitFor([&] { return vehicle() && vehicle()->b_StartPoint; }, 900));
        frames(20); // onto the ramp
        hold(true);
        frames(2);
        hold(false);
        jumped = runState() == State::LEVEL_JUMP || runState() == State::LEVEL_PLAY;
        frames(3);
        hold(true); // within the jump's half second: it counts once the boost may start
        boosted = waitFor([&] { return vehicle()->b_BoosterWork; }, 60);
    }

    // Play, the jump and the whole boost, then the wait for the results.
    void playToResults(const char* play = "GameBar/MainMenu/Play") {
        activate(play);
        bool jumped = false, boosted = false;
        jumpReleaseHold(jumped, boosted);
        ASSERT_TRUE(jumped && boosted);
        ASSERT_TRUE(waitFor([&] { return !game::LevelHandler::instace->b_BoostEnable; }, 600));
        hold(false);
        ASSERT_TRUE(waitFor([&] { return shown("GameBar/ResultsWin/LeadOn"); }, 2400)) << "no results";
    }

    // Into the pause at the given phase of a run, then out to the main menu.
    void leaveRunAt(State phase) {
        activate("GameBar/MainMenu/Play");
        if (phase != State::LEVEL_ACCELERATION) {
            ASSERT_TRUE(waitFor([&] { return vehicle() && vehicle()->b_StartPoint; }, 900));
            frames(20);
            hold(true);
            frames(2);
            hold(false);
        }
        ASSERT_TRUE(waitFor([&] { return runState() == phase; }, 120));
        back();
        ASSERT_TRUE(shown("GameBar/Pause")) << "Back opens the pause";
        activate("GameBar/Pause/MainMenu");
        waitForLevel("GameBar/MainMenu/Play");
    }

    void openAndClose(const char* opener, const char* panelBack) {
        activate(opener);
        activate(panelBack);
    }

    // A stored player at the main menu, with the row's device plugged in.
    void toMenuWith() {
        if (device() == Device::Gamepad) {
            sdl.plugInGamepad();
            frame();
        }
        toMenu();
        if (device() == Device::Gamepad) {
            ASSERT_TRUE(sdl.gamepadReady()) << "the virtual controller was not opened";
        }
    }
};

class InputPaths : public DevicePaths<Param> {};

const PathCase kPaths[] = {
    {"first launch", true, [](InputPaths& t) { t.activate("GameBar/Help/GotIt"); }, "GameBar/MainMenu/Play"},
    {"after Next", false,
     [](InputPaths& t) {
         t.playToResults();
         t.activate("GameBar/ResultsWin/LeadOn");
         t.waitForLevel("GameBar/TapToPlayLight");
     },
     "GameBar/TapToPlayLight"},
    {"after X", false,
     [](InputPaths& t) {
         t.playToResults();
         t.activate("GameBar/ResultsWin/TopClose");
         t.waitForLevel("GameBar/MainMenu/Play");
     },
     "GameBar/MainMenu/Play"},
    // Next, then Escape at the tap prompt and Main menu: the prompt once stayed over every later run.
    {"after Escape at tap to play then main menu", false,
     [](InputPaths& t) {
         t.playToResults();
         t.activate("GameBar/ResultsWin/LeadOn");
         t.waitForLevel("GameBar/TapToPlayLight");
         t.back();
         ASSERT_TRUE(t.shown("GameBar/Pause"));
         t.activate("GameBar/Pause/MainMenu");
         t.waitForLevel("GameBar/MainMenu/Play");
     },
     "GameBar/MainMenu/Play"},
    {"after Escape in the run-up", false, [](InputPaths& t) { t.leaveRunAt(State::LEVEL_ACCELERATION); },
     "GameBar/MainMenu/Play"},
    {"after Escape in the jump", false, [](InputPaths& t) { t.leaveRunAt(State::LEVEL_JUMP); },
     "GameBar/MainMenu/Play"},
    {"after Escape in flight", false, [](InputPaths& t) { t.leaveRunAt(State::LEVEL_PLAY); },
     "GameBar/MainMenu/Play"},
    {"after Options", false,
     [](InputPaths& t) { t.openAndClose("GameBar/MainMenu/OptionsButton", "GameBar/Options/Back"); },
     "GameBar/MainMenu/Play"},
    {"after Upgrades", false,
     [](InputPaths& t) { t.openAndClose("GameBar/MainMenu/UpgradesButton", "GameBar/Upgrades/Back"); },
     "GameBar/MainMenu/Play"},
    {"after Market", false,
     [](InputPaths& t) { t.openAndClose("GameBar/MainMenu/MarketButton", "GameBar/Market/Back"); },
     "GameBar/MainMenu/Play"},
    {"after Help", false,
     [](InputPaths& t) { t.openAndClose("GameBar/MainMenu/HelpButton", "GameBar/HelpPages/Back"); },
     "GameBar/MainMenu/Play"},
};

TEST_P(InputPaths, EndInARunThatJumpsAndBoosts) {
    const PathCase& path = GetParam().path;
    if (!path.newPlayer)
        storedPlayer(5);
    toMenuWith();
    ASSERT_FALSE(HasFatalFailure());
    path.leadTo(*this);
    ASSERT_FALSE(HasFatalFailure());
    activate(path.play);
    ASSERT_EQ(runState(), State::LEVEL_ACCELERATION) << "Play did not start the run";
    bool jumped = false, boosted = false;
    jumpReleaseHold(jumped, boosted);
    EXPECT_TRUE(jumped) << "the tap past the start line did not jump";
    EXPECT_TRUE(boosted) << "tap, release and hold did not boost";
}

std::vector<Param> allParams() {
    std::vector<Param> all;
    for (const Device d : {Device::Pointer, Device::Keyboard, Device::Gamepad})
        for (const PathCase& p : kPaths)
            all.push_back({p, d});
    return all;
}

std::string devicePrefix(Device d) {
    return d == Device::Pointer ? "pointer_" : d == Device::Keyboard ? "keyboard_" : "gamepad_";
}

INSTANTIATE_TEST_SUITE_P(Devices, InputPaths, ::testing::ValuesIn(allParams()), [](const auto& info) {
    return devicePrefix(info.param.device) + test::caseName(info.param.path.name);
});

// The answer to the main menu's question after Quit.
enum class Answer { Stay, Back, Quit };

const char* answerName(Answer a) {
    return a == Answer::Stay ? "stay" : a == Answer::Back ? "back" : "quit";
}

struct QuitRow {
    Answer answer;
    Device device;
};

void PrintTo(const QuitRow& r, std::ostream* os) {
    *os << devicePrefix(r.device) << answerName(r.answer);
}

class QuitQuestion : public DevicePaths<QuitRow> {};

TEST_P(QuitQuestion, QuitAsksOnceAndOnlyItsQuitEndsTheGame) {
    const QuitRow& row = GetParam();
    storedPlayer(5);
    toMenuWith();
    ASSERT_FALSE(HasFatalFailure());
    eng::ui::Widget* menuQuit = widget("GameBar/MainMenu/Quit");
    activate(menuQuit, "the menu's Quit");
    ASSERT_TRUE(shown("GameBar/QuitQuestion")) << "the first press asks";
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_TRUE(shown("GameBar/MainMenu")) << "the question sits over the menu";
    EXPECT_EQ(keyTarget(), widget("GameBar/QuitQuestion/Stay")) << "the safe answer under the focus";
    EXPECT_EQ(text("GameBar/QuitQuestion/Title"), "Quit the game?");

    switch (row.answer) {
    case Answer::Stay:
        activate("GameBar/QuitQuestion/Stay");
        break;
    case Answer::Back:
        back();
        break;
    case Answer::Quit:
        activate("GameBar/QuitQuestion/Quit");
        EXPECT_TRUE(engine.quitRequested());
        return;
    }
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_FALSE(shown("GameBar/QuitQuestion"));
    EXPECT_TRUE(shown("GameBar/MainMenu"));
    EXPECT_EQ(keyTarget(), menuQuit) << "the focus goes back to where the player left it";
    // Another Quit asks again rather than ending the game at once.
    activate(menuQuit, "the menu's Quit");
    EXPECT_TRUE(shown("GameBar/QuitQuestion"));
    EXPECT_FALSE(engine.quitRequested());
}

std::vector<QuitRow> quitRows() {
    std::vector<QuitRow> all;
    for (const Device d : {Device::Pointer, Device::Keyboard, Device::Gamepad})
        for (const Answer a : {Answer::Stay, Answer::Back, Answer::Quit})
            all.push_back({a, d});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Devices, QuitQuestion, ::testing::ValuesIn(quitRows()), [](const auto& info) {
    return devicePrefix(info.param.device) + answerName(info.param.answer);
});

} // namespace
