// The pieces a track is made of: ground, land trigger, start gate and ramp.
// Tested through the tracks built of them: tests/content/vehicle_scenario_test.cpp (a jump near the ramp's
// top lifts the car and flies it far down the test track), tests/content/level_scene_test.cpp (every level's
// vehicle stands on its ground) and tests/content/run_end_test.cpp (a run-up without a tap is launched from
// the ramp).
#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/vec4.hpp>

namespace content {

// A static ground from beginZ to endZ with a lane and distance markers; its top is at y = 0.
eng::GameObject& buildGround(eng::Scene& scene, float beginZ, float endZ, float width,
                             const glm::vec4& color);
// A trigger tagged "Land" lying on the ground between the two z.
eng::GameObject& buildLandPatch(eng::Scene& scene, float fromZ, float toZ, float width);
// The start line across the track and a gate over it.
void buildStartGate(eng::Scene& scene, float z, float width);

struct RampParts {
    eng::GameObject* ramp = nullptr;
    float topZ = 0.0f;
    float topY = 0.0f;
};
// A ramp whose slope of `slopeLength` rises at `angleDegrees` from the ground at `z`.
RampParts buildRamp(eng::Scene& scene, float z, float slopeLength, float angleDegrees, float width);

} // namespace content
