// SDL's event queue into the engine's input: each pending event is translated, gamepads are opened
// through SDL's game controller interface when they are plugged in and closed when they go, and the
// left stick moves like the D-pad. A host (the desktop) sees every event first and keeps what is its
// own (window commands, the inspector's keys). Needs SDL's game controller and events subsystems.
// Tested by tests/platform/render/desktop_test.cpp (keys reach the game; a gamepad plugged in mid-game is
// opened and plays, unplugged it lets go) and tests/content/input_paths_test.cpp (every menu path by SDL key
// events and a virtual game controller); no test moves the left stick.
#pragma once

#include "platform/input/input_event.h"
#include "platform/input/sdl_events.h"

#include <functional>
#include <map>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class Input;

class SdlInput {
public:
    explicit SdlInput(Input& input) : m_input(input) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Returns true when the host has dealt with the event and the input must not see it.
    using Host = std::function<bool(const SDL_Event& raw, const InputEvent& event)>;

    // Every event waiting in SDL's queue.
    void poll(const SdlEventContext& context, const Host& host = {});
    // One event, as poll() treats it.
    void handle(const SDL_Event& raw, const SdlEventContext& context, const Host& host = {});

    int gamepadCount() const { return static_cast<int>(m_pads.size()); }

    // How far the stick must lean to press a direction, and how far back to let it go again.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 8000;

private:
    struct Stick {
        int x = 0; // -1, 0 or 1: the direction it holds on each axis
        int y = 0;
    };

    void gamepadAdded(int deviceIndex);
    void gamepadRemoved(int instanceId);
    void stickMoved(int pad, bool vertical, int value);

    Input& m_input;
    std::map<int, SDL_GameController*> m_pads; // by instance id
    std::map<int, Stick> m_sticks;
};

} // namespace eng
