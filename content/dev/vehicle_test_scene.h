// "VehicleTest": the test track with the vehicle at its start, the camera rig and a sun, played by a
// small driver component that stands in for the level's run state machine: the first press starts
// the run-up, a fresh press past the start point jumps, a fresh hold after the jump fires the
// boosters until the boost time is spent, then the boosters drop and the driver is thrown.
// Tested by tests/content/vehicle_scenario_test.cpp (the driver from idle through the run-up, jump and boost
// to the thrown driver at rest, the camera then on him; the same input gives the same run). No test starts
// VehicleTestAuto.
#pragma once

#include "content/scene_names.h"
#include "content/vehicle_prefab.h"
#include "content/vehicle_tuning.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_manager.h"
#include "vehicle/ufo.h"

#include <cstdint>

namespace content {

// kVehicleTestScene, and kVehicleTestAutoScene, the same scene playing itself: it jumps near the top of
// the ramp and boosts at once, for screenshots and a look without a player.
void registerVehicleTestScene(eng::SceneManager& scenes);

// Where the vehicle waits, on the centre line of the run-up.
inline constexpr float kVehicleTestStartZ = -45.0f;

class VehicleTestDriver : public eng::Component {
public:
    enum class enumDriveState : std::int32_t { IDLE, RUN_UP, JUMP, BOOST, AT_REST };

    game::Ufo* m_Ufo = nullptr;
    VehicleTuning tuning;
    // Plays without input: holds to start, presses when the vehicle passes f_AutoJumpZ, then holds.
    bool b_AutoPlay = false;
    float f_AutoJumpZ = 0.0f;

    enumDriveState en_DriveState = enumDriveState::IDLE;
    float f_Force = 0.0f;
    float f_BoostLeft = 0.0f;
    bool b_BoostEnable = false;
    // Seconds from the jump to the driver at rest, and the vehicle's z then.
    float f_RunTime = 0.0f;
    float f_RestZ = 0.0f;

    void onUpdate() override;

private:
    bool held();
    void stopBoost();

    bool b_NotTap = false;
    float f_Delay = 0.0f;
    bool b_AutoReleased = false;
};

} // namespace content
