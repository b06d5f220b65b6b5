// A test track to drive the vehicle on: a long ground with a "Land" trigger laid over it, a start
// line, and a ramp rising from the start line so that a jump at speed gains height.
#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/vec4.hpp>

namespace content {

struct TrackSettings {
    float startLineZ = -13.0f; // where a tap jump becomes possible
    float beginZ = -80.0f;
    float length = 900.0f;
    float width = 200.0f;
    // The ramp starts at the start line.
    float rampLength = 16.0f; // along its slope
    float rampAngle = 12.0f;  // degrees
    float rampWidth = 7.0f;
};

struct TrackParts {
    eng::GameObject* ground = nullptr;
    eng::GameObject* land = nullptr;
    eng::GameObject* ramp = nullptr;
    float rampTopZ = 0.0f;
    float rampTopY = 0.0f;
};

// The ground's top is at y = 0.
TrackParts buildTestTrack(eng::Scene& scene, const TrackSettings& settings = {});

// The pieces a track is made of, for the level scenes.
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
