// A test track to drive the vehicle on: a long ground with a "Land" trigger laid over it, a start
// line, and a ramp rising from the start line so that a jump at speed gains height.
// Tested through tests/content/vehicle_scenario_test.cpp (the VehicleTest scene's runs: a jump near the top
// of the ramp flies far down the ground) and tests/content/level_run_scenario_test.cpp (built straight into a
// scene for a whole run to a win).
#pragma once

#include "content/track.h"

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

} // namespace content
