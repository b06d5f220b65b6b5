// The level scenes: one per level data file, each assembled from the file's track, ramps, spring
// boards, walls, objects and pickups, with the vehicle, its camera, the run's state machine, the game
// bar and the quest list of every level.
#pragma once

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

// Registers one scene per level under its scene name.
void registerLevelScenes(eng::SceneManager& scenes, const std::vector<LevelData>& levels);

struct LevelParts {
    game::LevelHandler* level = nullptr;
    game::Ufo* ufo = nullptr;
    game::QuestHandler* quests = nullptr;
};

// Builds `level` into `scene`; `quests` is the quest list the scene carries.
LevelParts buildLevelScene(eng::Scene& scene, const LevelData& level, const std::vector<std::string>& quests);

// A quest list entry per level, for the scenes that only pass through to a level.
game::QuestHandler& addQuestList(eng::Scene& scene, const std::vector<std::string>& quests);

} // namespace content
