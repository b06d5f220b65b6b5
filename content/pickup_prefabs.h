// The collectable things a level places: jackpot targets high over the track for the thrown driver,
// coin loot along it and nitro canisters.
#pragma once

#include "content/level_data.h"
#include "world/pickups.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/vec3.hpp>

namespace content {

eng::GameObject& buildJackpot(eng::Scene& scene, const glm::vec3& at, game::enumJackPodType type);
// A coin; with `withNitro` a nitro canister floats above it and is taken together with it.
eng::GameObject& buildLoot(eng::Scene& scene, const glm::vec3& at, bool withNitro);
eng::GameObject& buildNitro(eng::Scene& scene, const glm::vec3& at);
// The pickup a level places, by the builder of its kind.
eng::GameObject& buildPickup(eng::Scene& scene, const LevelPickup& pickup);

} // namespace content
