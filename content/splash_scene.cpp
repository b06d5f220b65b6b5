#include "content/scenes.h"

#include "core/game_parameter.h"
#include "core/keep_across_scenes.h"

namespace content {

namespace {

void buildSplash(eng::Scene& scene) {
    eng::GameObject& global = scene.createObject("GameParameter");
    auto& parameters = global.addComponent<game::GameParameter>();
    parameters.en_Language = game::enum_Language::LANGUAGE_EN;
    parameters.bResetProFile = false;
    parameters.s_NextLevel = "GameMenu";
    parameters.en_MainMenuState = game::enumMainMenuState::GAME_START;

    // Holds the objects every scene shares (sound, ads, panels) once those arrive.
    eng::GameObject& shared = scene.createObject("GlobalObjects");
    shared.addComponent<game::KeepAcrossScenes>();
}

} // namespace

void registerScenes(eng::SceneManager& scenes) {
    scenes.registerScene(kStartScene, buildSplash);
    registerRenderTestScene(scenes);
}

} // namespace content
