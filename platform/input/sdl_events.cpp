/*
 * Maps one SDL event to at most one InputEvent and keeps no state between calls, so the same event
 * and context give the same result. translateSdlEvent() picks a branch by event type and hands
 * keys, pad buttons, touches and window changes to a helper each. An empty InputEvent means there
 * is nothing to report; SdlInput::handle() still has the raw event beside it. Mouse and touch
 * positions both leave here in window units.
 */
#include "platform/input/sdl_events.h"

#include <SDL.h>

namespace eng {
namespace {

using T = InputEvent::Type;

InputEvent button(Button b, bool down, InputSource source, int device = 0) {
    return down ? InputEvent::buttonDown(b, source, device) : InputEvent::buttonUp(b, source, device);
}

InputEvent key(const SDL_KeyboardEvent& k, bool down) {
    if (k.repeat)
        return {}; // holding a key is one press
    const SDL_Keycode sym = k.keysym.sym;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (down) {
        // Must come before the plain Enter below: with Alt held the press returns here, so it does
        // not press Fire1 as well.
        if (enter && (k.keysym.mod & KMOD_ALT))
            return InputEvent::of(T::ToggleFullScreen);
        // These commands act on the press alone; their release runs on to the last default and
        // yields an empty event.
        switch (sym) {
        case SDLK_F11:
            return InputEvent::of(T::ToggleFullScreen);
        case SDLK_F12:
            return InputEvent::of(T::Screenshot);
        case SDLK_F1:
            return InputEvent::of(T::ToggleInspector);
        default:
            break;
        }
    }
    const auto keyboard = [down](Button b) { return button(b, down, InputSource::Keyboard); };
    if (enter)
        return keyboard(Button::Fire1);
    switch (sym) {
    case SDLK_SPACE:
        return keyboard(Button::Fire1);
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return keyboard(Button::Back);
    case SDLK_p:
    case SDLK_PAUSE:
        return keyboard(Button::Pause);
    case SDLK_UP:
        return keyboard(Button::Up);
    case SDLK_DOWN:
        return keyboard(Button::Down);
    case SDLK_LEFT:
        return keyboard(Button::Left);
    case SDLK_RIGHT:
        return keyboard(Button::Right);
    case SDLK_TAB:
        return keyboard((k.keysym.mod & KMOD_SHIFT) ? Button::Previous : Button::Next);
    default:
        // A key without a button is reported once, on its way down; its release yields nothing.
        return down ? InputEvent::of(T::OtherKey) : InputEvent{};
    }
}

InputEvent padButton(const SDL_ControllerButtonEvent& b, bool down) {
    // Set in each case that breaks out of the switch; the default returns, so it is not read
    // unset.
    Button game;
    switch (b.button) {
    case SDL_CONTROLLER_BUTTON_A:
        game = Button::Fire1;
        break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
        game = Button::Back;
        break;
    case SDL_CONTROLLER_BUTTON_START:
        game = Button::Pause;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        game = Button::Up;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        game = Button::Down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        game = Button::Left;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        game = Button::Right;
        break;
    default:
        return down ? InputEvent::gamepad(T::OtherKey, static_cast<int>(b.which)) : InputEvent{};
    }
    // For button events `which` is the instance id, the same number SdlInput::gamepadAdded()
    // reports to the input.
    return button(game, down, InputSource::Gamepad, static_cast<int>(b.which));
}

InputEvent finger(const SDL_TouchFingerEvent& f, T type, const SdlEventContext& c) {
    // SDL gives touches as fractions of the window: at 1280 x 720, (0.5, 0.25) becomes (640, 180).
    const glm::vec2 at{f.x * static_cast<float>(c.windowWidth), f.y * static_cast<float>(c.windowHeight)};
    return InputEvent::pointerAt(type, static_cast<PointerId>(f.fingerId), at);
}

InputEvent window(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        return InputEvent::of(T::FocusLost);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return InputEvent::of(T::FocusGained);
    // SDL sends this for a change of size made by the user or by code; the RESIZED that may follow
    // falls to the default, so one change is reported once.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return InputEvent::resized(w.data1, w.data2);
    case SDL_WINDOWEVENT_CLOSE:
        return InputEvent::of(T::Quit);
    default:
        return {};
    }
}

} // namespace

InputEvent translateSdlEvent(const SDL_Event& e, const SdlEventContext& c) {
    switch (e.type) {
    case SDL_QUIT:
        return InputEvent::of(T::Quit);
    case SDL_KEYDOWN:
        return key(e.key, true);
    case SDL_KEYUP:
        return key(e.key, false);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as fingers too; their mouse copies would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            return {};
        return InputEvent::pointerAt(e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp,
                                     kMousePointer,
                                     {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return {};
        return InputEvent::pointerAt(T::PointerMove, kMousePointer,
                                     {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
    case SDL_FINGERDOWN:
        return finger(e.tfinger, T::PointerDown, c);
    case SDL_FINGERMOTION:
        return finger(e.tfinger, T::PointerMove, c);
    case SDL_FINGERUP:
        return finger(e.tfinger, T::PointerUp, c);
    case SDL_CONTROLLERBUTTONDOWN:
        return padButton(e.cbutton, true);
    case SDL_CONTROLLERBUTTONUP:
        return padButton(e.cbutton, false);
    // `which` is a device index here, good only for opening the pad; SdlInput::gamepadAdded()
    // opens it and sends the input a new event with the instance id.
    case SDL_CONTROLLERDEVICEADDED:
        return InputEvent::gamepad(T::GamepadAdded, e.cdevice.which);
    // Here `which` is already the instance id, the key under which the open pad is kept.
    case SDL_CONTROLLERDEVICEREMOVED:
        return InputEvent::gamepad(T::GamepadRemoved, e.cdevice.which);
    case SDL_WINDOWEVENT:
        return window(e.window);
    case SDL_APP_WILLENTERBACKGROUND:
        return InputEvent::of(T::FocusLost);
    case SDL_APP_DIDENTERFOREGROUND:
        return InputEvent::of(T::FocusGained);
    case SDL_APP_TERMINATING:
        return InputEvent::of(T::Quit);
    // Stick motion ends here too: SdlInput::handle() looks for it in the raw event when the
    // translation is empty.
    default:
        return {};
    }
}

} // namespace eng
