// The level scenes: one per level data file, each assembled from the file's track, ramps, spring
// boards, walls, objects and pickups, with the vehicle, its camera, the run's state machine, the game
// bar and the quest list of every level.
#pragma once

#include "content/game_bar.h"
#include "content/level_data.h"

#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {
class LevelHandler;
class QuestHandler;
class Ufo;
} // namespace game

namespace content {

// Every levels/*.json under `contentFolder`, ordered by file name: that order is the quest list.
// Throws LevelDataError for the first file that does not load, or when there is none.
std::vector<LevelData> loadLevels(const std::filesystem::path& contentFolder);

// The quest list every scene carries: the level scenes in play order.
std::vector<std::string> questLevels(const std::vector<LevelData>& levels);

// Registers one scene per level under its scene name; each builds the vehicle the player record
// selects from `vehicles` (the default look when the list is empty).
void registerLevelScenes(eng::SceneManager& scenes, const std::vector<LevelData>& levels,
                         const std::vector<VehicleEntry>& vehicles = {},
                         const std::string& website = kWebsite);

// The vehicles of the market, content/vehicles.json under `contentFolder`. Throws LevelDataError.
std::vector<VehicleEntry> loadVehicles(const std::filesystem::path& contentFolder);

// The index into `vehicles` of the vehicle the next run builds: the record's i_SelectCar when the
// player owns it (up to i_Car) and the list holds it. Anything else, a value from an old or edited
// store, selects vehicle 0 instead, logs it and writes 0 back to the record, so it is said once.
std::size_t selectedVehicle(const std::vector<VehicleEntry>& vehicles);

struct LevelParts {
    game::LevelHandler* level = nullptr;
    game::Ufo* ufo = nullptr;
    game::QuestHandler* quests = nullptr;
};

// Builds `level` into `scene`; `quests` is the quest list the scene carries.
LevelParts buildLevelScene(eng::Scene& scene, const LevelData& level, const std::vector<std::string>& quests,
                           const std::vector<VehicleEntry>& vehicles = {},
                           const std::string& website = kWebsite);

// A quest list entry per level, for the scenes that only pass through to a level.
game::QuestHandler& addQuestList(eng::Scene& scene, const std::vector<std::string>& quests);

} // namespace content
