/*
 * Feeds pointer and key events to the toolkit and checks which button reacts, in what order, and
 * how it looks and sounds. The handlers that the fixture adds to its buttons write to one shared
 * log, so comparing the whole log checks the order of events and also that nothing else happened.
 * A press ties a pointer to the button under it until that pointer is released or cancelled, and a
 * click follows the release when both fell on the same button. The last test reaches widgets by
 * their path in the scene instead of by reference.
 */
#include "platform/input/ui_click.h"
#include "platform/ui/activation.h"
#include "platform/ui/button.h"
#include "platform/ui/finder.h"
#include "platform/ui/label.h"

#include "ui_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace eng::ui;

// Buttons that write what happens to them into one log.
class PointerTest : public test::UiFixture {
protected:
    // Shared by the buttons of a test; cleared between steps so that each comparison starts from
    // nothing.
    std::vector<std::string> log;

    // The handlers keep their own copy of the name, so the caller's string may go. The click
    // handler is added before the press handler, yet the logs show the release first: that order
    // comes from the toolkit, not from the order of adding.
    Button& button(const std::string& name, glm::vec2 offset, glm::vec2 size = {200, 100},
                   eng::GameObject* parent = nullptr) {
        Button& b = add<Button>(name, offset, size, parent);
        b.onClick.add([this, name] { log.push_back(name + " click"); });
        b.onPress.add([this, name](bool down) { log.push_back(name + (down ? " press" : " release")); });
        return b;
    }
    // The window centre: the root is at the reference size, so virtual and window pixels agree.
    static constexpr glm::vec2 kCentre{640, 360};
};

TEST_F(PointerTest, PressAndReleaseOnTheButtonClick) {
    button("Play", {0, 0});
    ui.pointerDown(0, kCentre);
    // The button reaches 100 units to each side of the centre and 50 up and down, so (90, 40) is
    // still on it: a pointer may move between press and release and still click.
    ui.pointerUp(0, kCentre + glm::vec2(90, 40));
    EXPECT_EQ(log, (std::vector<std::string>{"Play press", "Play release", "Play click"}));
}

TEST_F(PointerTest, TheTopMostOfOverlappingButtonsTakesThePointer) {
    struct Case {
        const char* name;
        int depthA, depthB;
        const char* expected;
    };
    // B comes after A among the root's children: ties go to the later one.
    for (const Case& c : {Case{"tie", 0, 0, "B"}, Case{"A deeper", 5, 0, "A"}, Case{"B deeper", 0, 5, "B"},
                          Case{"negative", 0, -1, "A"}}) {
        log.clear();
        Button& a = button("A", {0, 0});
        Button& b = button("B", {50, 0});
        a.depth = c.depthA;
        b.depth = c.depthB;
        // A spans 540 to 740 across and B 590 to 790, so x = 665 lies on both and depth or order
        // has to decide.
        ui.pointerDown(0, kCentre + glm::vec2(25, 0));
        ui.pointerUp(0, kCentre + glm::vec2(25, 0));
        EXPECT_EQ(log, (std::vector<std::string>{std::string(c.expected) + " press",
                                                 std::string(c.expected) + " release",
                                                 std::string(c.expected) + " click"}))
            << c.name;
        // The next case puts new buttons in the same places, where leftovers would still be under
        // the pointer. The frame runs between the removal and the new buttons.
        engine.scene().destroy(a.gameObject());
        engine.scene().destroy(b.gameObject());
        frames(1);
    }
}

TEST_F(PointerTest, AChildIsAboveItsParentAndADeeperSiblingAboveBoth) {
    Button& panel = button("Panel", {0, 0}, {600, 400});
    button("Inner", {0, 0}, {100, 100}, &panel.gameObject());
    Button& cover = button("Cover", {0, 0}, {50, 50});
    cover.depth = 1;
    // 40 units off the centre is outside Cover, which reaches 25, and inside Inner, which reaches
    // 50. The second press, at the centre, lies on Panel, Inner and Cover at once.
    ui.pointerDown(0, kCentre + glm::vec2(40, 0));
    ui.pointerUp(0, kCentre + glm::vec2(40, 0));
    ui.pointerDown(0, kCentre);
    ui.pointerUp(0, kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"Inner press", "Inner release", "Inner click", "Cover press",
                                             "Cover release", "Cover click"}));
}

TEST_F(PointerTest, HiddenOrDisabledComponentsAreSkippedAndABlockerSwallowsThePointer) {
    Button& under = button("Under", {0, 0});
    Button& hidden = button("Hidden", {0, 0});
    Button& off = button("Off", {0, 0});
    // One button is switched off through its object and the other through its component alone.
    // Both came after Under and would win the tie if they still counted.
    hidden.gameObject().setActive(false);
    off.setEnabled(false);
    EXPECT_TRUE(click(ui, under));
    EXPECT_EQ(log, (std::vector<std::string>{"Under press", "Under release", "Under click"}));

    log.clear();
    Widget& backdrop = add<Widget>("Backdrop", {0, 0}, {1280, 720});
    backdrop.blocksPointer = true;
    // The helper's click goes through the hit test, so it reports false when something else lies
    // over the widget.
    EXPECT_FALSE(click(ui, under));
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerTest, ADisabledButtonBlocksButDoesNotReact) {
    button("Under", {0, 0});
    Button& top = button("Top", {0, 0});
    // The disabled button still takes the hit: the press ends there and does not fall through to
    // Under.
    top.isEnabled = false;
    ui.pointerDown(0, kCentre);
    ui.pointerUp(0, kCentre);
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerTest, OnlyAPressAndReleaseOnTheSameButtonIsAClick) {
    button("A", {-300, 0});
    button("B", {300, 0});
    const glm::vec2 a = kCentre + glm::vec2(-300, 0), b = kCentre + glm::vec2(300, 0), empty = kCentre;

    ui.pointerDown(0, empty); // pressed beside every button, released on A
    ui.pointerUp(0, a);
    EXPECT_TRUE(log.empty());

    // The release is reported to A, which had the press, and B hears nothing.
    ui.pointerDown(0, a); // pressed on A, released on B
    ui.pointerUp(0, b);
    EXPECT_EQ(log, (std::vector<std::string>{"A press", "A release"}));

    // Leaving a held button logs no release, and coming back logs no second press: what counts is
    // where the pointer is when it goes up.
    log.clear();
    ui.pointerDown(0, a); // dragged off and back on before the release
    ui.pointerMove(0, b);
    ui.pointerMove(0, a);
    ui.pointerUp(0, a);
    EXPECT_EQ(log, (std::vector<std::string>{"A press", "A release", "A click"}));
}

TEST_F(PointerTest, CancelReleasesEveryPointerWithoutAClick) {
    button("A", {-300, 0});
    button("B", {300, 0});
    ui.pointerDown(1, kCentre + glm::vec2(-300, 0));
    ui.pointerDown(2, kCentre + glm::vec2(300, 0));
    // Cancelling lets go of both buttons, so the two pointer-ups below find nothing held and add
    // nothing to the log.
    ui.cancelPointers();
    ui.pointerUp(1, kCentre + glm::vec2(-300, 0));
    ui.pointerUp(2, kCentre + glm::vec2(300, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"A press", "B press", "A release", "B release"}));
}

TEST_F(PointerTest, AButtonHiddenWhileHeldIsReleasedWithoutAClick) {
    Button& held = button("Held", {0, 0});
    ui.pointerDown(0, kCentre);
    activate(held.gameObject(), false);
    ui.pointerUp(0, kCentre);
    activate(held.gameObject(), true);
    // The button is back under the pointer, but its press is gone: a second pointer-up must bring
    // neither a release nor a click.
    ui.pointerUp(0, kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"Held press", "Held release"}));
}

TEST_F(PointerTest, ASecondFingerOnAHeldButtonChangesNothing) {
    Button& b = button("Gas", {0, 0});
    ui.pointerDown(1, kCentre);
    // The button is already down, so this press adds no second entry to the log.
    ui.pointerDown(2, kCentre);
    ui.pointerUp(2, kCentre); // the second finger lifts: the button stays held by the first
    EXPECT_TRUE(b.pressed());
    ui.pointerUp(1, kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"Gas press", "Gas release", "Gas click"}));
}

TEST_F(PointerTest, HoverAndPressLooksMultiplyTheColour) {
    Button& b = button("B", {0, 0});
    b.color = {0.5f, 0.5f, 0.5f, 1};
    // Builds the list anew at each call, so it shows the button's present state; the button's own
    // command is the first in it.
    auto drawnColor = [&] { return ui.buildDrawList()[0].color; };
    EXPECT_EQ(drawnColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
    ui.pointerMove(0, kCentre);
    // Hover multiplies red, green and blue by 1.1 and leaves alpha alone: 0.5 * 1.1 = 0.55.
    EXPECT_EQ(drawnColor(), (Color{0.55f, 0.55f, 0.55f, 1}));
    ui.pointerDown(0, kCentre);
    // The press factor of 0.75 replaces the hover factor and is not multiplied with it: 0.5 * 0.75
    // = 0.375.
    EXPECT_EQ(drawnColor(), (Color{0.375f, 0.375f, 0.375f, 1}));
    ui.pointerUp(0, kCentre);
    // The pointer leaves first, so the disabled look is read without a hover: half the colour,
    // 0.25, and 0.8 of the alpha.
    ui.pointerLeave(0);
    b.isEnabled = false;
    EXPECT_EQ(drawnColor(), (Color{0.25f, 0.25f, 0.25f, 0.8f}));
}

// Records what the UI asks the audio system to play.
struct SoundLog : UiSoundPlayer {
    std::vector<std::pair<std::string, float>> played;
    // Stores the name as a string of its own, since a view need not outlive the call.
    void play(std::string_view sound, float volume) override { played.emplace_back(sound, volume); }
};

TEST_F(PointerTest, AClickPlaysTheButtonsSoundAtTheGlobalUiVolume) {
    SoundLog sounds;
    ui.setSoundPlayer(&sounds);
    Button& b = button("B", {0, 0});
    b.clickSound = "click";
    ui.setSoundVolume(0.35f);
    click(ui, b);
    ui.setSoundVolume(0.0f); // silenced: nothing is played
    click(ui, b);
    // With the volume back at 1, it is the missing sound name that keeps this click silent.
    b.clickSound.clear();
    ui.setSoundVolume(1.0f);
    click(ui, b);
    ui.pointerDown(0, kCentre); // a press without a click is silent
    ui.cancelPointers();
    EXPECT_EQ(sounds.played, (std::vector<std::pair<std::string, float>>{{"click", 0.35f}}));
    // The toolkit was given a pointer to a local object, so it is taken back before that object
    // goes.
    ui.setSoundPlayer(nullptr);
}

// A held button takes no click, by pointer or by key, until the hold has run out on the real
// clock: it runs out even while the game is paused, and a held click makes no sound.
TEST_F(PointerTest, AHeldButtonIgnoresClicksUntilItsHoldRunsOutOnTheRealClock) {
    struct Case {
        const char* name;
        bool byKey;
        // Two frames make 0.1 s, short of the 0.4 s hold; ten make 0.5 s, just past it.
        int framesAfter; // of 0.05 s each, with the game paused
        bool clicks;
    };
    for (const Case& c :
         {Case{"pointer at 0.1 s", false, 2, false}, Case{"pointer at 0.5 s", false, 10, true},
          Case{"key at 0.1 s", true, 2, false}, Case{"key at 0.5 s", true, 10, true}}) {
        log.clear();
        SoundLog sounds;
        ui.setSoundPlayer(&sounds);
        Button& b = button("B", {0, 0});
        b.clickSound = "click";
        b.mainControl = true; // where the focus rests, for the key
        // Game time stands still from here, so a hold counted on it would never end and the 0.5 s
        // cases would fail.
        engine.time().setTimeScale(0.0f);
        b.holdClicks(0.4);
        EXPECT_TRUE(b.clicksHeld()) << c.name;
        frames(c.framesAfter, 0.05);
        if (c.byKey) {
            ui.navigate(Toolkit::Key::Press);
            ui.navigate(Toolkit::Key::Release);
        } else {
            click(ui, b);
        }
        // Looks for the click alone, so the case does not depend on whether a held button still
        // logs its press and release.
        const bool clicked = std::find(log.begin(), log.end(), "B click") != log.end();
        EXPECT_EQ(clicked, c.clicks) << c.name;
        EXPECT_EQ(sounds.played.size(), c.clicks ? 1u : 0u) << c.name;
        // Undone in each round: the sound log ends with it, and the next case needs the normal
        // time scale and a scene without this button.
        ui.setSoundPlayer(nullptr);
        engine.time().setTimeScale(1.0f);
        engine.scene().destroy(b.gameObject());
        frames(1);
    }
}

TEST_F(PointerTest, TheUiVolumeStaysWithinZeroAndOne) {
    // The first pair sets the type for the braces after it. NaN needs its own case because
    // comparisons with it are false, so a plain clamp would let it through; here it has to become
    // 0.
    for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {1.5f, 1.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.0f}}) {
        ui.setSoundVolume(in);
        EXPECT_EQ(ui.soundVolume(), out) << in;
    }
}

TEST_F(PointerTest, FinderReachesWidgetsByPathClicksThemAndReadsLabels) {
    eng::GameObject& menu = engine.scene().createObject("Menu", &root.transform());
    menu.addComponent<Widget>().size = {1280, 720};
    button("Play", {0, 0}, {200, 100}, &menu);
    Label& caption = add<Label>("Caption", {0, -200}, {300, 50}, &menu);
    caption.setText("1234");

    // The path starts at the root's object and names one child at a time.
    EXPECT_TRUE(click(engine, "Root/Menu/Play"));
    EXPECT_EQ(log, (std::vector<std::string>{"Play press", "Play release", "Play click"}));
    EXPECT_EQ(labelText(engine.scene(), "Root/Menu/Caption"), "1234");
    // A path that leads nowhere is no error: the click reports false and the label reads as empty
    // text.
    EXPECT_FALSE(click(engine, "Root/Menu/Nothing"));
    EXPECT_EQ(labelText(engine.scene(), "Root/Nothing"), "");

    // Hiding the menu puts the button inside it out of reach as well, so the same path no longer
    // clicks.
    activate(menu, false);
    log.clear();
    EXPECT_FALSE(click(engine, "Root/Menu/Play"));
    EXPECT_TRUE(log.empty());
}

} // namespace
