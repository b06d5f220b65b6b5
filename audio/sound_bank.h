// The game's sounds, synthesised by our own code at start-up: the 13 effects, the engine and rocket
// loops, the start ambience, the ambience loop, two music themes and the land's one-shot ambience. Every
// launch makes the same samples.
#pragma once

#include "platform/audio/audio_clip.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace game {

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

struct SynthInfo {
    SynthSound sound;
    const char* name; // the clip's name in the library
    bool loop;
    int channels;
};

// Every synthesised sound, effects first in enumSoundType order.
std::span<const SynthInfo> synthesisedSounds();
const SynthInfo& synthInfo(SynthSound sound);

// Library names of the clips that are not effects.
inline constexpr const char* kClipUfoEngine = "UFO_ENGINE";
inline constexpr const char* kClipRocketBooster = "ROCKET_BOOSTER";
inline constexpr const char* kClipStartAmbient = "LEVEL_MUSIK_START_AMBIENT";
inline constexpr const char* kClipAmbient = "LEVEL_MUSIK_AMBIENT";
inline constexpr const char* kClipTheme01 = "LEVEL_MUSIK_THEME_01";
inline constexpr const char* kClipTheme02 = "LEVEL_MUSIK_THEME_02";

// The one-shot ambience clips a level's pool may list: birds over fields, a village bell, a
// woodpecker in the forest, wind at the rocks, water at the lake, a distant crowd at the stands.
std::span<const char* const> ambienceShotNames();
bool isAmbienceShotName(std::string_view name);

// Interleaved floats in -1..1 before they become 16-bit PCM.
struct RenderedSound {
    int channels = 1;
    std::vector<float> samples;
};
RenderedSound renderSound(SynthSound sound);

// Synthesises every sound, calling `made` with its index in synthesisedSounds() as each one is done
// (from several threads, one call at a time, in no fixed order). Only one long track is being played
// at any time, which bounds the memory synthesis needs.
void synthesiseClips(const std::function<void(std::size_t index, eng::AudioClipPtr clip)>& made);
// Synthesises every sound into the library.
void addSynthesisedClips(eng::ClipLibrary& library);

// The sounds from the cache file in `cacheDir` when it holds exactly what this build would synthesise;
// otherwise synthesised and the cache written again. An empty folder means no cache.
enum class SoundBankLoad { Synthesised, FromCache };
SoundBankLoad loadSoundBank(eng::ClipLibrary& library, const std::filesystem::path& cacheDir);
inline constexpr const char* kSoundCacheFile = "sounds.cache";

// The effect clip table (index = enumSoundType) and the music table (index = enumLevelMusikType:
// start ambience, ambience, theme) from the library; missing clips are null entries.
std::vector<eng::AudioClipPtr> effectClipTable(const eng::ClipLibrary& library);
std::vector<eng::AudioClipPtr> musicClipTable(const eng::ClipLibrary& library);

} // namespace game
