// The numbers that make a run feel right, in one place: the vehicle's body, the driver's limbs, and
// the forces and multipliers the run applies. They were chosen together: with upgrade level 0 a
// normal run-up reaches about 25 m/s at the start line, a jump near the top of the test ramp flies
// some 50 m before the boost adds its share, and the thrown driver tumbles to rest within a few
// seconds of landing.
// Tested through the runs played with these numbers: tests/content/vehicle_scenario_test.cpp (the run-up
// reaches the jump, the boost lifts the car above 5 m and past 40 m, the thrown driver at rest within 15 s)
// and tests/content/level_run_scenario_test.cpp (the same with the run state machine, to a win).
#pragma once

#include <glm/vec3.hpp>

namespace content {

struct VehicleTuning {
    // Vehicle body. Light enough that the run-up force beats ground friction from the first second
    // (friction is about a quarter of the weight: 4.9 N against a starting 10 N).
    float mass = 2.0f;
    // A little air resistance so the top speed of a long hold stays playable.
    float drag = 0.05f;
    // Tumbling after the landing dies out instead of rolling the car down the whole track.
    float angularDrag = 0.8f;

    // Driver limbs, once thrown: enough drag that a body flung at 40 m/s slides to a stop within
    // seconds, and angular drag so the limbs flop rather than spin.
    float limbDrag = 0.6f;
    float limbAngularDrag = 3.0f;

    // The run-up as the run state machine pushes it: force = start + growth * t, in newtons.
    float startAcceleration = 10.0f;
    float incrementAcceleration = 5.0f;
    // Velocity multipliers of a tap jump (x, y, z); the jump upgrade adds level / 100 to y and z.
    // On the ramp the vehicle climbs, so raising y turns speed into height.
    glm::vec3 jumpForce{1.0f, 1.5f, 1.1f};
    // Boost in the vehicle's own axes: mostly forward, with lift that nearly carries the weight
    // (2 kg * 9.81), so a boosted flight stretches instead of diving.
    glm::vec3 boostForce{0.0f, 16.0f, 30.0f};
    // Boost time at upgrade level 0, in seconds (the level adds level / 30).
    float startBoostTime = 1.0f;
    // Seconds between the jump and the first possible boost.
    float boostEnableDelay = 0.5f;
};

} // namespace content
