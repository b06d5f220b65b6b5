// The identifiers of the sound effects and music tracks; each value is also the index of its clip in
// the clip tables. Each effect has its row in the sound table (audio/sound_table.h), which counts them
// (kSoundTypeCount) and checks that its rows follow this order.
// Tested through tests/audio/sound_bank_test.cpp (the clip tables indexed by these values),
// tests/audio/sound_manager_test.cpp (each effect on its channel) and tests/audio/level_music_test.cpp (a
// track outside the clip table is ignored).
#pragma once

#include <cstdint>

namespace game {

enum class enumSoundType : std::int32_t {
    SOUND_MENU_TOGLE = 0,
    SET_GAME = 1,
    START_GAME = 2,
    LEVEL_COMPLITE = 3,
    LEVEL_FAIL = 4,
    GAME_MISION_COMPLITE = 5,
    HUD_RESULTS = 6,
    LOOT_COIN = 7,
    UFO_LAND = 8,
    UFO_METAL = 9,
    UFO_WOOD = 10,
    UFO_JUMP = 11,
    UFO_RECORDS = 12,
};

enum class enumLevelMusikType : std::int32_t {
    LEVEL_MUSIK_NULL = -1, // no track
    LEVEL_MUSIK_START_AMBIENT = 0,
    LEVEL_MUSIK_AMBIENT = 1,
    LEVEL_MUSIK_THEME_01 = 2,
    LEVEL_MUSIK_LAST = 3,
};

} // namespace game
