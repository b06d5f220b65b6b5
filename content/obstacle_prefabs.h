// The breakable obstacles a level places: brick walls and the crates, barrels and stones along the
// track. Pieces hang still and pass through everything until their obstacle breaks; then they are
// bodies that fly, tumble and settle. Given a cleaner, the pieces are handed to it once freed.
#pragma once

#include "content/level_data.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/vec3.hpp>

namespace game {
class DebrisCleaner;
}

namespace content {

// Brick sizes and the look of the wall, shared with the tests that check the wiring.
inline constexpr float kBrickLength = 1.0f;
inline constexpr float kBrickHeight = 0.5f;
inline constexpr float kBrickDepth = 0.5f;
inline constexpr float kBrickMass = 6.0f;
// The car weighs 2 kg in the run's units (its forces are tuned to that). Pieces keep their weights
// relative to each other but are scaled to the car by this, so it smashes through a wall, losing
// some speed, instead of stopping dead at 600 kg of bricks.
inline constexpr float kPieceMassScale = 0.025f;

// columns x rows bricks in running bond, standing on the ground at (x, 0, z) across the track.
eng::GameObject& buildBrickWall(eng::Scene& scene, const LevelWall& wall,
                                game::DebrisCleaner* cleaner = nullptr);
// A crate, barrel or stone standing on the ground at the object's position.
eng::GameObject& buildObstacle(eng::Scene& scene, const LevelObject& object,
                               game::DebrisCleaner* cleaner = nullptr);

} // namespace content
