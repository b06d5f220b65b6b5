// Gamepad rumble through SDL's game controller API. Controllers are picked up when a request comes,
// so a pad plugged in later rumbles too.
#include "platform/haptics/haptics.h"
#include "platform/log/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// Maps 0..1 onto SDL's 16-bit motor range, so 0.5 becomes 32768. The clamp keeps the cast from
// wrapping.
Uint16 motor(float strength) {
    return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
}

// Owns the opened controller handles and one reference to SDL's game controller subsystem, which
// makeSdlRumbleHaptics() takes before constructing it.
class SdlRumble final : public HapticsBackend {
public:
    SdlRumble() = default;
    ~SdlRumble() override {
        // Handles are closed before the subsystem that they depend on is shut down.
        for (SDL_GameController* c : m_controllers)
            SDL_GameControllerClose(c);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void rumble(const HapticRequest& request, const Rumble& rumble) override {
        refresh();
        // SDL takes whole milliseconds: 0.07 s becomes 70, and a negative length becomes 0.
        const auto ms = static_cast<Uint32>(std::lround(std::max(0.0, rumble.seconds) * 1000.0));
        forEach(request.controller, [&](SDL_GameController* c) {
            SDL_GameControllerRumble(c, motor(rumble.low), motor(rumble.high), ms);
        });
    }
    void stop(int controller) override {
        forEach(controller, [](SDL_GameController* c) { SDL_GameControllerRumble(c, 0, 0, 0); });
    }

private:
    // `controller` is a position in m_controllers, not an SDL device index or instance id. A
    // negative value reaches all of them and a position past the end reaches none.
    template <typename Fn> void forEach(int controller, Fn&& fn) {
        for (std::size_t i = 0; i < m_controllers.size(); ++i)
            if (controller < 0 || static_cast<int>(i) == controller)
                fn(m_controllers[i]);
    }

    // Closes unplugged controllers first, then opens those not yet held.
    void refresh() {
        std::erase_if(m_controllers, [](SDL_GameController* c) {
            if (SDL_GameControllerGetAttached(c))
                return false;
            SDL_GameControllerClose(c);
            return true;
        });
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            if (!SDL_IsGameController(i))
                continue;
            // Device indices shift as pads come and go, while an instance id stays with one
            // connection, so the id decides whether a pad is already open. Without this check each
            // request would add the same pad again.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            const bool known =
                std::any_of(m_controllers.begin(), m_controllers.end(), [id](SDL_GameController* c) {
                    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
                });
            if (known)
                continue;
            // A pad that fails to open is skipped and tried again at the next rumble.
            if (SDL_GameController* c = SDL_GameControllerOpen(i))
                m_controllers.push_back(c);
        }
    }

    std::vector<SDL_GameController*> m_controllers;
};

} // namespace

std::unique_ptr<HapticsBackend> makeSdlRumbleHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::warn("haptics: no game controller support ({}); no rumble", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRumble>();
}

} // namespace eng
