/*
 * Registers a reset that clears the audio singletons' shared pointers and the created flag.
 */
#include "audio/level_music.h"
#include "audio/sound_manager.h"
#include "support/globals.h"

namespace game {
namespace {

const GlobalsReset audioReset([] {
    SoundManager::instance = nullptr;
    SoundManager::b_SoundManager = false;
    LevelMusic::instance = nullptr;
});

} // namespace
} // namespace game
