// The SDL rumble backend against a virtual gamepad, whose rumble callback shows what the motors got.
#include "platform/haptics/haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Rumbles a virtual SDL gamepad and checks the motor values that SDL hands to its callback. SetUp
// gives the pad a pointer to the fixture's Motors as user data, and recordRumble appends each pair
// of low and high values there. The tests send requests straight to the backend, without the
// haptics front end.
struct Motors {
    std::vector<std::pair<Uint16, Uint16>> calls;
};

int recordRumble(void* user, Uint16 low, Uint16 high) {
    static_cast<Motors*>(user)->calls.emplace_back(low, high);
    return 0;
}

class SdlRumbleTest : public ::testing::Test {
protected:
    Motors motors;
    std::unique_ptr<eng::HapticsBackend> backend = eng::makeSdlRumbleHaptics();
    int pad = -1;

    void SetUp() override {
        ASSERT_NE(backend, nullptr);
        SDL_VirtualJoystickDesc desc;
        // Clears the callbacks that stay unset, so SDL sees null instead of stray pointers.
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.userdata = &motors;
        desc.Rumble = recordRumble;
        // Plugged in after the backend started: it must find the pad itself.
        pad = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(pad, 0) << SDL_GetError();
    }
    void TearDown() override {
        // The backend goes first, while the pad is still attached.
        backend.reset();
        if (pad >= 0)
            SDL_JoystickDetachVirtual(pad);
    }
};

TEST_F(SdlRumbleTest, RumbleReachesThePadsMotorsAndEndsAfterItsLength) {
    eng::HapticRequest request;
    backend->rumble(request, eng::Rumble{1.0f, 0.25f, 0.05});
    ASSERT_EQ(motors.calls.size(), 1u);
    EXPECT_EQ(motors.calls[0].first, 65535);
    // 0.25 * 65535 is 16383.75, rounded to the nearest value.
    EXPECT_EQ(motors.calls[0].second, 16384);

    // 120 ms is well past the 50 ms asked for, so the update below finds the rumble expired.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    SDL_JoystickUpdate(); // SDL ends an expired rumble here
    ASSERT_GE(motors.calls.size(), 2u);
    EXPECT_EQ(motors.calls.back(), std::make_pair(Uint16{0}, Uint16{0}));
}

TEST_F(SdlRumbleTest, StopSilencesAtOnceAndAnotherControllerIndexIsLeftAlone) {
    eng::HapticRequest other;
    other.controller = 3;
    backend->rumble(other, eng::Rumble{1.0f, 1.0f, 1.0});
    EXPECT_TRUE(motors.calls.empty()) << "only controller 0 exists";
    eng::HapticRequest any;
    backend->rumble(any, eng::Rumble{0.5f, 0.5f, 1.0});
    backend->stop(-1);
    // The rumble and the stop; the request for controller 3 added nothing.
    ASSERT_EQ(motors.calls.size(), 2u);
    EXPECT_EQ(motors.calls[1], std::make_pair(Uint16{0}, Uint16{0}));
}

} // namespace
