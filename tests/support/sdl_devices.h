// A keyboard and a gamepad for tests, through SDL itself: keys are pushed into SDL's event queue and
// the gamepad is a virtual controller attached with SDL's virtual joystick API, and both reach the
// engine through the game's own SDL input pump, as a player's do. Needs no display.
#pragma once

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace test {

class SdlDevices : public eng::EngineSystem {
public:
    explicit SdlDevices(eng::Engine& engine) : m_engine(engine), m_input(engine.input()) {
        m_ready = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
        EXPECT_TRUE(m_ready) << SDL_GetError();
        engine.addSystem(*this);
    }
    ~SdlDevices() override {
        m_engine.removeSystem(*this);
        if (m_joystick)
            SDL_JoystickClose(m_joystick);
        if (m_padIndex >= 0)
            SDL_JoystickDetachVirtual(m_padIndex);
        if (m_ready)
            SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;

    void onInput(eng::Engine&) override { m_pump.poll(eng::SdlEventContext{1280, 720}); }

    // A key goes down or up at the next frame's input.
    void key(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Plugs in the virtual controller; the pump opens it at the next frame's input.
    void plugInGamepad() {
        m_padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_padIndex, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_padIndex);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
    }
    bool gamepadReady() const { return m_pump.gamepadCount() > 0 && m_input.gamepadCount() > 0; }
    void padButton(SDL_GameControllerButton button, bool down) {
        ASSERT_NE(m_joystick, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0), 0) << SDL_GetError();
    }
    void padAxis(SDL_GameControllerAxis axis, Sint16 value) {
        ASSERT_NE(m_joystick, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(m_joystick, axis, value), 0) << SDL_GetError();
    }

private:
    eng::Engine& m_engine;
    eng::Input& m_input;
    eng::SdlInput m_pump{m_input};
    bool m_ready = false;
    int m_padIndex = -1;
    SDL_Joystick* m_joystick = nullptr;
};

} // namespace test
