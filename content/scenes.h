// Registers every scene of the game with the scene manager.
// Tested through tests/content/screens_test.cpp and the other tests built on tests/content/screens_fixture.h
// (the splash, the menu scene and the first level in turn), and tests/app/run_test.cpp (a broken level file
// stops the start with one line and saves nothing).
#pragma once

#include "content/game_bar.h"
#include "content/level_data.h"
#include "content/scene_names.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/localisation.h"

#include <filesystem>
#include <string>
#include <vector>

namespace content {

// The first scene (kStartScene, content/scene_names.h) carries the global state, so the profile is
// loaded before anything reads it.

// Also reads every level data file under `contentFolder`: a file that does not load throws
// LevelDataError (content/level_data.h) before any scene is registered. Returns the number of levels in
// the quest list. The menus' web button opens `website` (none without one).
int registerScenes(eng::SceneManager& scenes,
                   const std::filesystem::path& contentFolder = eng::ui::Localisation::defaultContentFolder(),
                   const std::string& website = kWebsite);

// The scene the splash fades into (kMenuScene): it passes straight through to the level of the current
// quest.
void registerGameMenuScene(eng::SceneManager& scenes, const std::vector<std::string>& quests,
                           const std::vector<VehicleEntry>& vehicles = {},
                           const std::string& website = kWebsite);

} // namespace content
