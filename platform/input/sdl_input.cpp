/*
 * Drains SDL's queue into the engine's input. Each event is translated, offered to the host and,
 * unless the host keeps it, sent on: pads are opened or closed before the input hears of them,
 * left stick motion becomes direction buttons, and other translated events go to the input
 * unchanged. Open pads and stick positions are both keyed by SDL's instance id.
 */
#include "platform/input/sdl_input.h"

#include "platform/input/input.h"
#include "platform/log/log.h"

#include <SDL.h>

namespace eng {

SdlInput::~SdlInput() {
    // SDL's game controller subsystem must still be up when this runs.
    for (auto& [id, pad] : m_pads)
        SDL_GameControllerClose(pad);
}

void SdlInput::poll(const SdlEventContext& context, const Host& host) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event, context, host);
}

void SdlInput::handle(const SDL_Event& raw, const SdlEventContext& context, const Host& host) {
    const InputEvent event = translateSdlEvent(raw, context);
    // The host is asked about untranslated events too. One it keeps goes no further, so keeping a
    // GamepadAdded leaves that pad unopened.
    if (host && host(raw, event))
        return;
    switch (event.type) {
    case InputEvent::Type::GamepadAdded:
        gamepadAdded(event.device);
        return;
    case InputEvent::Type::GamepadRemoved:
        gamepadRemoved(event.device);
        return;
    case InputEvent::Type::None:
        // The type is checked first because SDL_Event is a union: caxis has meaning only for axis
        // motion.
        if (raw.type == SDL_CONTROLLERAXISMOTION &&
            (raw.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || raw.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY))
            stickMoved(raw.caxis.which, raw.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY, raw.caxis.value);
        return;
    default:
        m_input.apply(event);
        return;
    }
}

void SdlInput::gamepadAdded(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        log::warn("gamepad {} cannot be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (!m_pads.emplace(id, pad).second) {
        SDL_GameControllerClose(pad); // already open: SDL counted a second reference
        return;
    }
    const char* name = SDL_GameControllerName(pad);
    log::info("gamepad connected: {}", name ? name : "unnamed");
    m_input.apply(InputEvent::gamepad(InputEvent::Type::GamepadAdded, id));
}

void SdlInput::gamepadRemoved(int instanceId) {
    const auto it = m_pads.find(instanceId);
    if (it == m_pads.end())
        return;
    SDL_GameControllerClose(it->second);
    m_pads.erase(it);
    m_sticks.erase(instanceId);
    log::info("gamepad disconnected");
    m_input.apply(InputEvent::gamepad(InputEvent::Type::GamepadRemoved, instanceId));
}

void SdlInput::stickMoved(int pad, bool vertical, int value) {
    Stick& stick = m_sticks[pad];
    int& held = vertical ? stick.y : stick.x;
    // Past the press threshold it leans one way; it lets go only once well back towards the middle,
    // so a stick resting near the threshold does not chatter.
    int now = held;
    // Rising to 17000 gives 1, falling back to 12000 matches no branch and keeps 1, and 7999 gives
    // 0; from rest, 12000 presses nothing.
    if (value >= kStickPress)
        now = 1;
    else if (value <= -kStickPress)
        now = -1;
    else if (value > -kStickRelease && value < kStickRelease)
        now = 0;
    if (now == held)
        return;
    // SDL's vertical axis grows downwards.
    const Button negative = vertical ? Button::Up : Button::Left;
    const Button positive = vertical ? Button::Down : Button::Right;
    // Release first: a jump from 17000 to -17000 sends Right up, then Left down, so this stick
    // does not hold both at once.
    if (held != 0)
        m_input.apply(InputEvent::buttonUp(held < 0 ? negative : positive, InputSource::Gamepad, pad));
    if (now != 0)
        m_input.apply(InputEvent::buttonDown(now < 0 ? negative : positive, InputSource::Gamepad, pad));
    held = now;
}

} // namespace eng
