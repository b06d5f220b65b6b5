// The scenery beside the track: land patches of six kinds (fields with fences, a village, a forest
// edge, rocks and hills, a lake shore, grandstands with flags) built from primitives in the level's
// colours, and the LandScapeHandler that streams them along with the vehicle. Scenery has no
// colliders, so it never touches the run's physics.
// Tested by tests/content/land_scape_test.cpp (each kind beside the lane, inside its stretch and without
// colliders; every level's land streamed with the camera rig's point; a 5 km level's scenery bounded) and
// tests/content/land_scape_gl_test.cpp (the land drawn as a place, not a bare plane).
#pragma once

#include "content/level_data.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/vec3.hpp>

namespace game {
class LandScapeHandler;
}

namespace content {

struct LandColours {
    glm::vec3 ground{0.36f, 0.58f, 0.26f};
    glm::vec3 sky{0.52f, 0.74f, 0.95f};
};

// Land beside the lane begins this far out on either side; things stand from kLandObjectsFrom on, so
// the verge where spectators walk stays clear.
inline constexpr float kLandInner = 11.0f;
inline constexpr float kLandObjectsFrom = 16.0f;
inline constexpr float kLandOuter = 100.0f;

// One patch. Its root stands at (0, 0, toZ), the z the handler tests, and its land lies behind the
// root back to fromZ: a patch is only removed once it lies wholly behind the back line.
eng::GameObject& buildLandScapePatch(eng::Scene& scene, const LevelLandScapePatch& patch,
                                     const LandColours& colours);

// Every patch of the level, start patches then looping ones, and the handler following `point`.
game::LandScapeHandler& buildLandScape(eng::Scene& scene, const LevelLandScape& land,
                                       const LandColours& colours, eng::GameObject& point);

} // namespace content
