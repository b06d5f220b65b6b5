// "Splash", the first scene: the global state, the objects every scene shares (effects, music, adverts,
// the click player) and the title card that fades into the menu scene; and registerScenes.
// Tested by tests/content/screens_test.cpp (the title uncovered, held and covered, then the menu scene; a
// press goes there at once; the shared click player follows the saved effect volume) and
// tests/app/run_test.cpp (a broken level file stops the start and saves nothing).
#include "content/dev/dev_scenes.h"
#include "content/scenes.h"

#include "content/level_scene.h"
#include "platform/audio/audio.h"

#include "core/game_enums.h"
#include "core/palette.h"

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
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tween.h"
#include "platform/ui/widget.h"
#include "ui/menu_gauges.h"

namespace content {

namespace {

// The effect player with its five channels; it stays for the whole game.
void addSoundManager(eng::Scene& scene, const eng::ClipLibrary& clips) {
    eng::GameObject& object = scene.createObject("SoundManager");
    auto& sounds = object.addComponent<game::SoundManager>();
    sounds.SoundClip = game::effectClipTable(clips);
    // Pointers to the handles themselves, so the loop can fill each one with its own AudioSource
    // on this object. A new channel has to be added to this list, or it gets no source.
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

eng::ui::Sprite& layer(eng::Scene& scene, eng::GameObject& parent, const char* name, eng::ui::Color color) {
    auto& sprite = scene.createObject(name, &parent.transform()).addComponent<eng::ui::Sprite>();
    sprite.stretch = eng::ui::Stretch::Both;
    sprite.size = {0.0f, 0.0f};
    sprite.color = color;
    return sprite;
}

// The start value should match the alpha its layer is created with, or the picture jumps when the
// tween begins: the FadeIn layer is made with alpha 0 and its tween starts from 0. The caller
// attaches what happens at the end through onFinished.
eng::ui::TweenAlpha& fade(eng::GameObject& object, float from, float to, float seconds) {
    auto& tween = object.addComponent<eng::ui::TweenAlpha>();
    tween.setEnabled(false); // the splash plays it
    tween.from = from;
    tween.to = to;
    tween.duration = seconds;
    tween.curve = eng::ui::Curve::EaseInOut;
    return tween;
}

// The title card: the game's name on its navy from the first frame, held, covered, then the menu scene.
void addSplashScreen(eng::Scene& scene) {
    constexpr eng::ui::Color kNavy = game::palette::kNavy;
    eng::GameObject& root = scene.createObject("Splash");
    root.addComponent<eng::ui::UiRoot>();
    root.addComponent<game::SetMenuSoundVolume>();
    auto& splash = root.addComponent<game::SplashScreen>();
    splash.s_Screen = kMenuScene;
    eng::Handle<game::SplashScreen> handle(&splash);

    layer(scene, root, "Background", kNavy);
    auto& title = scene.createObject("Title", &root.transform()).addComponent<eng::ui::Label>();
    title.offset = {0.0f, -30.0f};
    title.size = {1000.0f, 140.0f};
    title.fontSize = 120.0f;
    title.color = {1.0f, 0.56f, 0.10f, 1.0f};
    title.setKey("game_title");
    auto& tagline = scene.createObject("Tagline", &root.transform()).addComponent<eng::ui::Label>();
    tagline.offset = {0.0f, 70.0f};
    tagline.size = {1000.0f, 50.0f};
    tagline.fontSize = 36.0f;
    tagline.color = {0.98f, 0.97f, 0.94f, 1.0f};
    tagline.setKey("tagline");

    // The navy of the next screen's fader, so the change of scene does not flash.
    auto& in = layer(scene, root, "FadeIn", {kNavy.r, kNavy.g, kNavy.b, 0.0f});
    fade(in.gameObject(), 0.0f, 1.0f, 0.6f).onFinished.add([handle] {
        if (handle)
            handle->FadeInFinished();
    });
    in.gameObject().setActive(false);
    splash.m_FadeIn = &in.gameObject();
}

void buildSplash(eng::Scene& scene) {
    eng::GameObject& global = scene.createObject("GameParameter");
    auto& parameters = global.addComponent<game::GameParameter>();
    // The language the game was started in (the command line, the settings or the desktop's).
    eng::Engine* engine = scene.engine();
    // A language code without a matching enum value falls back to English, and so does a scene
    // that has no engine to ask.
    parameters.en_Language = engine ? game::languageFromCode(engine->localisation().language())
                                          .value_or(game::enum_Language::LANGUAGE_EN)
                                    : game::enum_Language::LANGUAGE_EN;
    parameters.bResetProFile = false;
    // The same name as kMenuScene, written out here, so a rename has to change both.
    parameters.s_NextLevel = "GameMenu";
    parameters.en_MainMenuState = game::enumMainMenuState::GAME_START;

    // Holds the objects every scene shares (sound, ads, panels) once those arrive.
    eng::GameObject& shared = scene.createObject("GlobalObjects");
    shared.addComponent<game::KeepAcrossScenes>();
    eng::GameObject& uiSounds = scene.createObject("UiSounds", &shared.transform());
    auto& clickSource = uiSounds.addComponent<eng::AudioSource>();
    // The player and the source it uses share one object under GlobalObjects, so neither is left
    // without the other.
    uiSounds.addComponent<eng::UiSoundPlayerComponent>().source = &clickSource;

    // The advert overlay and banner go with the handler, which keeps its object across scene loads.
    eng::GameObject& ads = scene.createObject("AdsHandler");
    ads.addComponent<game::AdsHandler>();
    ads.addComponent<game::AdOverlayView>();
    addSplashScreen(scene);
    // The clip tables come from the engine's audio, so without an engine the scene still gets its
    // parameters, adverts and title card, but no SoundManager or LevelMusic.
    if (eng::Engine* engine = scene.engine()) {
        addSoundManager(scene, engine->audio().clips());
        addMusic(scene, engine->audio().clips());
    }
}

} // namespace

int registerScenes(eng::SceneManager& scenes, const std::filesystem::path& contentFolder,
                   const std::string& website) {
    const std::vector<LevelData> levels = loadLevels(contentFolder);
    const std::vector<VehicleEntry> vehicles = loadVehicles(contentFolder);
    registerLevelScenes(scenes, levels, vehicles, website);
    scenes.registerScene(kStartScene, buildSplash);
    registerGameMenuScene(scenes, questLevels(levels), vehicles, website);
    registerRenderTestScene(scenes);
    registerObstacleTestScene(scenes);
    registerVehicleTestScene(scenes);
    return static_cast<int>(levels.size());
}

} // namespace content
