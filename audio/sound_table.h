// Every sound the game synthesises, one row each: its id, its clip's name, how it plays and the recipe
// that makes it. A new sound is one row here and its recipe; everything that lists sounds reads this,
// but for what the tests pin on purpose: its length in tests/audio/sound_bank_test.cpp and its
// fingerprint in tests/audio/sound_cache_test.cpp (scripts/print-pins prints it).
// Tested by tests/audio/sound_bank_test.cpp (every row rendered at its length and level, the clip tables in
// enum order, only the land-shot rows as ambience shots) and tests/audio/sound_cache_test.cpp (every row's
// clip pinned by name).
#pragma once

#include "audio/sound_types.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace game {

// The index of each sound's row: effects first, in enumSoundType order.
enum class SynthSound {
    MenuToggle,
    SetGame,
    StartGame,
    LevelComplete,
    LevelFail,
    MissionComplete,
    HudResults,
    LootCoin,
    UfoLand,
    UfoMetal,
    UfoWood,
    UfoJump,
    UfoRecords,
    UfoEngine,
    RocketBooster,
    StartAmbient,
    Ambient,
    Theme01,
    Theme02,
    // One-shot ambience of the land beside the track, one per kind of land patch.
    ShotBirds,
    ShotBell,
    ShotWoodpecker,
    ShotWind,
    ShotWater,
    ShotCrowd,
};

// Interleaved floats in -1..1 before they become 16-bit PCM.
struct RenderedSound {
    int channels = 1;
    std::vector<float> samples;
};

// Where the game finds a sound: effects by their enumSoundType value, land shots by a level's pool,
// the rest by name. Themes are the long tracks that synthesis makes one at a time.
enum class SoundUse { Effect, Loop, Ambience, Theme, LandShot };

struct SynthInfo {
    SynthSound sound;
    const char* name; // the clip's name in the library
    bool loop;
    int channels;
    RenderedSound (*recipe)();
    SoundUse use;
};

// Library names of the clips that are not effects.
inline constexpr const char* kClipUfoEngine = "UFO_ENGINE";
inline constexpr const char* kClipRocketBooster = "ROCKET_BOOSTER";
inline constexpr const char* kClipStartAmbient = "LEVEL_MUSIK_START_AMBIENT";
inline constexpr const char* kClipAmbient = "LEVEL_MUSIK_AMBIENT";
inline constexpr const char* kClipTheme01 = "LEVEL_MUSIK_THEME_01";
inline constexpr const char* kClipTheme02 = "LEVEL_MUSIK_THEME_02";

namespace recipes {
// sound_effects.cpp: the short effects and the vehicle's loops.
RenderedSound menuToggle();
RenderedSound setGame();
RenderedSound startGame();
RenderedSound levelComplete();
RenderedSound levelFail();
RenderedSound missionComplete();
RenderedSound hudResults();
RenderedSound lootCoin();
RenderedSound ufoLand();
RenderedSound ufoMetal();
RenderedSound ufoWood();
RenderedSound ufoJump();
RenderedSound ufoRecords();
RenderedSound ufoEngine();
RenderedSound rocketBooster();
// sound_music.cpp: the themes.
RenderedSound theme01();
RenderedSound theme02();
// sound_ambience.cpp: the ambience loops and the land's one-shots.
RenderedSound startAmbient();
RenderedSound ambient();
RenderedSound shotBirds();
RenderedSound shotBell();
RenderedSound shotWoodpecker();
RenderedSound shotWind();
RenderedSound shotWater();
RenderedSound shotCrowd();
} // namespace recipes

// sound_bank.cpp checks at compile time that each row sits at its SynthSound index, that the effects
// come first in enumSoundType order, each named as its member, and that no name comes twice.
inline constexpr std::array kSoundTable{
    SynthInfo{SynthSound::MenuToggle, "SOUND_MENU_TOGLE", false, 1, recipes::menuToggle, SoundUse::Effect},
    SynthInfo{SynthSound::SetGame, "SET_GAME", false, 1, recipes::setGame, SoundUse::Effect},
    SynthInfo{SynthSound::StartGame, "START_GAME", false, 1, recipes::startGame, SoundUse::Effect},
    SynthInfo{SynthSound::LevelComplete, "LEVEL_COMPLITE", false, 1, recipes::levelComplete,
              SoundUse::Effect},
    SynthInfo{SynthSound::LevelFail, "LEVEL_FAIL", false, 1, recipes::levelFail, SoundUse::Effect},
    SynthInfo{SynthSound::MissionComplete, "GAME_MISION_COMPLITE", false, 1, recipes::missionComplete,
              SoundUse::Effect},
    SynthInfo{SynthSound::HudResults, "HUD_RESULTS", false, 1, recipes::hudResults, SoundUse::Effect},
    SynthInfo{SynthSound::LootCoin, "LOOT_COIN", false, 1, recipes::lootCoin, SoundUse::Effect},
    SynthInfo{SynthSound::UfoLand, "UFO_LAND", false, 1, recipes::ufoLand, SoundUse::Effect},
    SynthInfo{SynthSound::UfoMetal, "UFO_METAL", false, 1, recipes::ufoMetal, SoundUse::Effect},
    SynthInfo{SynthSound::UfoWood, "UFO_WOOD", false, 1, recipes::ufoWood, SoundUse::Effect},
    SynthInfo{SynthSound::UfoJump, "UFO_JUMP", false, 1, recipes::ufoJump, SoundUse::Effect},
    SynthInfo{SynthSound::UfoRecords, "UFO_RECORDS", false, 1, recipes::ufoRecords, SoundUse::Effect},
    SynthInfo{SynthSound::UfoEngine, kClipUfoEngine, true, 1, recipes::ufoEngine, SoundUse::Loop},
    SynthInfo{SynthSound::RocketBooster, kClipRocketBooster, true, 1, recipes::rocketBooster, SoundUse::Loop},
    SynthInfo{SynthSound::StartAmbient, kClipStartAmbient, false, 2, recipes::startAmbient,
              SoundUse::Ambience},
    SynthInfo{SynthSound::Ambient, kClipAmbient, true, 2, recipes::ambient, SoundUse::Ambience},
    SynthInfo{SynthSound::Theme01, kClipTheme01, true, 2, recipes::theme01, SoundUse::Theme},
    SynthInfo{SynthSound::Theme02, kClipTheme02, true, 2, recipes::theme02, SoundUse::Theme},
    SynthInfo{SynthSound::ShotBirds, "AMBIENT_BIRDS", false, 1, recipes::shotBirds, SoundUse::LandShot},
    SynthInfo{SynthSound::ShotBell, "AMBIENT_BELL", false, 1, recipes::shotBell, SoundUse::LandShot},
    SynthInfo{SynthSound::ShotWoodpecker, "AMBIENT_WOODPECKER", false, 1, recipes::shotWoodpecker,
              SoundUse::LandShot},
    SynthInfo{SynthSound::ShotWind, "AMBIENT_WIND", false, 1, recipes::shotWind, SoundUse::LandShot},
    SynthInfo{SynthSound::ShotWater, "AMBIENT_WATER", false, 1, recipes::shotWater, SoundUse::LandShot},
    SynthInfo{SynthSound::ShotCrowd, "AMBIENT_CROWD", false, 1, recipes::shotCrowd, SoundUse::LandShot},
};

constexpr std::size_t soundCount(SoundUse use) {
    std::size_t n = 0;
    for (const SynthInfo& info : kSoundTable)
        n += info.use == use ? 1 : 0;
    return n;
}

// The number of enumSoundType values: there is one effect row for each.
inline constexpr int kSoundTypeCount = static_cast<int>(soundCount(SoundUse::Effect));

// Every row, in the order the clips are listed and cached; synthInfo is the row of one sound.
inline std::span<const SynthInfo> synthesisedSounds() {
    return kSoundTable;
}

inline const SynthInfo& synthInfo(SynthSound sound) {
    return kSoundTable[static_cast<std::size_t>(sound)];
}

} // namespace game
