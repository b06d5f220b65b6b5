// The game's sounds, synthesised by our own code at start-up from the rows of the sound table
// (audio/sound_table.h), or read from the cache that the first launch writes. Every launch makes the
// same samples.
#pragma once

#include "audio/sound_table.h"
#include "platform/audio/audio_clip.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace game {

// The one-shot ambience clips a level's pool may list: birds over fields, a village bell, a
// woodpecker in the forest, wind at the rocks, water at the lake, a distant crowd at the stands.
std::span<const char* const> ambienceShotNames();
bool isAmbienceShotName(std::string_view name);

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
