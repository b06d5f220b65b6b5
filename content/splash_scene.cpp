#include "content/scenes.h"

#include "ads/ad_overlay.h"
#include "ads/ads_handler.h"
#include "audio/level_music.h"
#include "audio/sound_bank.h"
#include "audio/sound_manager.h"
#include "core/game_parameter.h"
#include "core/keep_across_scenes.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/ui_sound_player.h"
#include "platform/engine/engine.h"

namespace content {

namespace {

// The effect player with its five channels; it stays for the whole game.
void addSoundManager(eng::Scene& scene, const eng::ClipLibrary& clips) {
    eng::GameObject& object = scene.createObject("SoundManager");
    auto& sounds = object.addComponent<game::SoundManager>();
    sounds.SoundClip = game::effectClipTable(clips);
    eng::Handle<eng::AudioSource>* channels[] = {&sounds.a_GameStateSound, &sounds.a_BonusSound,
                                                 &sounds.a_PlaySound, &sounds.a_EnemySound,
                                                 &sounds.a_SfxSound};
    for (auto* channel : channels)
        *channel = &object.addComponent<eng::AudioSource>();
}

// The start ambience, then the main theme fading in.
void addMusic(eng::Scene& scene, const eng::ClipLibrary& clips) {
    auto& music = scene.createObject("LevelMusic").addComponent<game::LevelMusic>();
    music.MusicClip = game::musicClipTable(clips);
    music.b_ForceMainTheme = true;
}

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
    eng::GameObject& uiSounds = scene.createObject("UiSounds", &shared.transform());
    auto& clickSource = uiSounds.addComponent<eng::AudioSource>();
    uiSounds.addComponent<eng::UiSoundPlayerComponent>().source = &clickSource;

    // The advert overlay and banner go with the handler, which keeps its object across scene loads.
    eng::GameObject& ads = scene.createObject("AdsHandler");
    ads.addComponent<game::AdsHandler>();
    ads.addComponent<game::AdOverlayView>();
    if (eng::Engine* engine = scene.engine()) {
        addSoundManager(scene, engine->audio().clips());
        addMusic(scene, engine->audio().clips());
    }
}

} // namespace

void registerScenes(eng::SceneManager& scenes) {
    scenes.registerScene(kStartScene, buildSplash);
    registerRenderTestScene(scenes);
    registerObstacleTestScene(scenes);
    registerVehicleTestScene(scenes);
}

} // namespace content
