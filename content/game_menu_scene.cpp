// "GameMenu": the way into the game from the splash and from "main menu" in a run. It carries the
// quest list, the game bar (so the first launch creates it here, and its set-up turns "just
// started" into "show the main menu") and a level set-up in its pass-through form, which loads the
// level of the player's current quest at once; that level shows the main menu over its own track.
// Tested through tests/content/screens_test.cpp (the splash fades into this scene, which passes straight on
// to the first level; the pause's main menu button reloads it, then that level) and
// tests/content/market_screens_test.cpp (after a relaunch the level it passes to builds the saved vehicle).
#include "content/game_bar.h"
#include "content/level_scene.h"
#include "content/scenes.h"

#include "audio/sound_manager.h"
#include "platform/scene/game_object.h"
#include "run/level_settings.h"

namespace content {

void registerGameMenuScene(eng::SceneManager& scenes, const std::vector<std::string>& quests,
                           const std::vector<VehicleEntry>& vehicles, const std::string& website) {
    scenes.registerScene(kMenuScene, [quests, vehicles, website](eng::Scene& scene) {
        addQuestList(scene, quests);
        buildGameBar(scene, vehicles, website);
        eng::GameObject& settings = scene.createObject("LevelSettings");
        settings.addComponent<game::LevelSettings>().en_MainMenuState = game::enumMainMenuState::GAME_START;
        settings.addComponent<game::SetMenuSoundVolume>();
    });
}

} // namespace content
