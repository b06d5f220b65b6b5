// The desktop host: SDL's events reach the game's input and the window's commands, and the screen's
// requests reach the window.
#include "platform/input/input.h"
#include "platform/render/debug_panel.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "support/gl_fixture.h"

#include <SDL.h>

namespace {

// Drives the host through SDL's real event queue. The push helpers only queue an event; the game
// sees it when the next frame() runs, so each check on input follows a frame.
class Desktop : public test::GlTest {
protected:
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void pushKey(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }
    // The event carries the window's own id, as a real one would, so that it can be matched to the
    // desktop's window.
    void pushWindow(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(desktop->window().sdl());
        push(e);
    }
};

TEST_F(Desktop, OpeningFillsTheDisplayModesAndTheScreen) {
    const auto& modes = engine.render().resolutions;
    ASSERT_FALSE(modes.empty());
    // Normalising a list that is already sorted and free of repeats must change nothing, so
    // equality with its own normalised form proves both.
    EXPECT_EQ(modes, eng::normaliseResolutions(modes)) << "smallest first, no repeats";
    EXPECT_EQ(engine.screen().width(), 320);
    EXPECT_EQ(engine.screen().height(), 240);
    EXPECT_FALSE(engine.screen().fullScreen());
}

TEST_F(Desktop, KeysReachTheGameAndFocusLossLetsGo) {
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    frame();
    EXPECT_TRUE(engine.input().getButtonDown(eng::Button::Fire1));
    // The key is still down here. Losing the focus must release it, because the real key-up may go
    // to another window; when that key-up does arrive later, it must not count as a second
    // release.
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_TRUE(engine.input().getButtonUp(eng::Button::Fire1));
    EXPECT_TRUE(engine.input().focusLost());
    pushKey(SDL_KEYUP, SDLK_SPACE);
    frame();
    EXPECT_FALSE(engine.input().getButtonUp(eng::Button::Fire1)) << "released once, not twice";
}

TEST_F(Desktop, AMouseClickReachesAToolkitButton) {
    auto& root = engine.scene().createObject("Root").addComponent<eng::ui::UiRoot>();
    auto& button = engine.scene().createObject("Play", &root.transform()).addComponent<eng::ui::Button>();
    int clicks = 0;
    button.onClick.add([&] { ++clicks; });
    frame();
    // Press and release are both queued before a single frame, so the click must survive even when
    // the two arrive together.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 160; // the middle of the 320 x 240 window
        e.button.y = 120;
        e.button.windowID = SDL_GetWindowID(desktop->window().sdl());
        push(e);
    }
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Desktop, F12SavesAScreenshotIntoTheFolder) {
    pushKey(SDL_KEYDOWN, SDLK_F12);
    frame();
    ASSERT_TRUE(desktop->lastScreenshot());
    EXPECT_TRUE(desktop->lastScreenshot()->ok) << desktop->lastScreenshot()->error;
    const auto shots = test::entriesStartingWith(dir.path(), "screenshot-");
    ASSERT_EQ(shots.size(), 1u);
    eng::Picture saved;
    ASSERT_TRUE(test::loadPng(shots[0], saved));
    // The picture is read back from disk and has the window's full size, which shows that the file
    // is complete enough to decode.
    EXPECT_EQ(saved.size, glm::ivec2(320, 240));
}

TEST_F(Desktop, F1TogglesTheInspector) {
    pushKey(SDL_KEYDOWN, SDLK_F1);
    const eng::Picture& with = frame();
    EXPECT_TRUE(desktop->renderer().debugPanel().visible());
    EXPECT_GT(test::distinctColours(with), 4u) << "its window is drawn";
    pushKey(SDL_KEYDOWN, SDLK_F1);
    frame();
    EXPECT_FALSE(desktop->renderer().debugPanel().visible());
}

TEST_F(Desktop, ClosingTheWindowEndsTheGame) {
    pushWindow(SDL_WINDOWEVENT_CLOSE);
    frame();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(Desktop, TheScreensRequestsResizeTheWindowAndToggleFullScreen) {
    ASSERT_TRUE(engine.screen().setResolution(400, 300, false));
    // No frame runs between the request and this check, so the window must be resized within the
    // call itself. The frame that follows must then be drawn at the new size.
    EXPECT_EQ(desktop->window().drawableSize(), glm::ivec2(400, 300));
    EXPECT_EQ(frame().size, glm::ivec2(400, 300));
    EXPECT_EQ(engine.screen().width(), 400);

    // Two shortcuts drive the same state: Alt+Enter turns full screen on and F11 turns it off
    // again. The screen and the window are both checked, since each keeps its own idea of the
    // mode.
    pushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    frame();
    EXPECT_TRUE(engine.screen().fullScreen());
    EXPECT_TRUE(desktop->window().fullScreen());
    pushKey(SDL_KEYDOWN, SDLK_F11);
    frame();
    EXPECT_FALSE(engine.screen().fullScreen());
    EXPECT_FALSE(engine.input().getButtonDown(eng::Button::Fire1)) << "Alt+Enter is not a press";
}

TEST_F(Desktop, AGamepadPluggedInMidGamePlaysAndUnpluggedLetsGo) {
    // A hidden test window never has the focus; SDL drops pad events without it unless told not to.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The virtual pad has 6 axes, the full set of controller buttons and no hats. The game learns
    // of it through SDL's event for an added device, hence the frame before the count is checked.
    const int index =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index); // the test's own handle, to press its buttons
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    frame();
    EXPECT_EQ(engine.input().gamepadCount(), 1);

    // This only sets the pad's state; SDL turns it into an event when it next updates its
    // joysticks, during the frame.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    frame();
    EXPECT_TRUE(engine.input().getButtonDown(eng::Button::Fire1));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    frame();
    EXPECT_TRUE(engine.input().getButton(eng::Button::Back));

    SDL_JoystickClose(stick);
    // Both buttons are still held when the pad goes, and no button-up was sent by the test, so the
    // releases checked below must come from the unplugging.
    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_EQ(engine.input().gamepadCount(), 0);
    EXPECT_TRUE(engine.input().getButtonUp(eng::Button::Fire1)) << "unplugging mid-press releases";
    EXPECT_FALSE(engine.input().getButton(eng::Button::Back));
    // Hints belong to the whole process, so this one is cleared before other tests run.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

TEST_F(Desktop, ClosingTheDesktopLeavesTheEngineHeadless) {
    // The host is destroyed while the engine lives on. From here the engine must refuse what needs
    // a system, such as opening a link, yet still run frames and record a new resolution with no
    // window to resize.
    desktop.reset();
    EXPECT_FALSE(engine.openUrl("https://example.org")) << "no system to open it with";
    engine.runFrame(1.0 / 60.0); // no system left that draws
    EXPECT_TRUE(engine.screen().setResolution(800, 600, false));
    EXPECT_EQ(engine.screen().width(), 800);
}

} // namespace
