// The options panel's settings, one row each: the control, its caption, where its value is kept and
// its choices. The panel lays the rows out in this order, column by column, the controls read and
// write through them, and a setting the settings file keeps is written there under its row's key.
// Tested by tests/ui/menu_options_test.cpp (each toggle row writes its own record field and live
// flag), tests/content/options_screens_test.cpp (the panel follows the rows) and
// tests/app/settings_file_test.cpp (the language and each settings-file toggle under its row's key
// come back at the next launch).
#pragma once

#include "core/game_parameter.h"
#include "persistence/profile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace game {

// Which general toggle a Menu_Togle is (a general toggle despite the class's name).
enum class enumToggleType : std::int32_t {
    DEFAULT = 0,
    TIME_BAR = 1,
    SHOW_HELP = 2,
};

enum class OptionKind {
    Volume,     // a toggle for all or nothing and a slider for the level
    Toggle,     // on or off, a field of the player's record
    Vibration,  // on or off, kept with the options
    FullScreen, // the window's state: the screen keeps it
    Resolution, // a display mode: the screen keeps it
    Difficulty, // one of its choices, by index
    Language,   // kept in the settings file
    Setting,    // on or off, kept in the settings file under its key, with a live flag
};

// The panel's two columns: sound and screen on the left, the game on the right.
enum class OptionColumn { Left, Right };

struct OptionDef {
    const char* name;     // the control's object name in the panel
    const char* labelKey; // its caption's string key
    OptionKind kind;
    OptionColumn column;
    // Where the value is stored; none for what the screen or the settings file keeps.
    std::int32_t structPlayerData::*recordField = nullptr;
    std::int32_t structProFileData::*optionField = nullptr;
    double structProFileData::*volumeField = nullptr;
    bool GameParameter::*liveFlag = nullptr; // the global state's copy of a toggle
    enumToggleType toggle = enumToggleType::DEFAULT;
    const char* sliderName = nullptr;          // a volume's slider
    bool effects = false;                      // a volume: the effects (else the music)
    std::span<const char* const> choiceKeys{}; // the entries in index order, as string keys
    const char* settingsKey = nullptr;         // the settings file's key
};

inline constexpr std::array<const char*, 3> kDifficultyKeys{"easy", "normal", "hard"};

inline constexpr auto kOptionDefs = std::to_array<OptionDef>({
    {.name = "SoundToggle",
     .labelKey = "sound",
     .kind = OptionKind::Volume,
     .column = OptionColumn::Left,
     .volumeField = &structProFileData::OPTONS_dSoundVol,
     .sliderName = "SoundVolume",
     .effects = true},
    {.name = "MusicToggle",
     .labelKey = "music",
     .kind = OptionKind::Volume,
     .column = OptionColumn::Left,
     .volumeField = &structProFileData::OPTONS_dMusicVol,
     .sliderName = "MusicVolume"},
    {.name = "Vibration",
     .labelKey = "vibration",
     .kind = OptionKind::Vibration,
     .column = OptionColumn::Left,
     .optionField = &structProFileData::OPTONS_iVibration},
    {.name = "FullScreen",
     .labelKey = "full_screen",
     .kind = OptionKind::FullScreen,
     .column = OptionColumn::Left},
    {.name = "Resolution",
     .labelKey = "resolution",
     .kind = OptionKind::Resolution,
     .column = OptionColumn::Right},
    {.name = "Difficulty",
     .labelKey = "difficulty",
     .kind = OptionKind::Difficulty,
     .column = OptionColumn::Right,
     .recordField = &structPlayerData::iDifficult,
     .choiceKeys = kDifficultyKeys},
    {.name = "TimeBar",
     .labelKey = "time_bar",
     .kind = OptionKind::Toggle,
     .column = OptionColumn::Right,
     .recordField = &structPlayerData::i_TimeLimit,
     .liveFlag = &GameParameter::b_UseTimeLimit,
     .toggle = enumToggleType::TIME_BAR},
    {.name = "HelpTips",
     .labelKey = "help_tips",
     .kind = OptionKind::Toggle,
     .column = OptionColumn::Right,
     .recordField = &structPlayerData::iShowHelp,
     .liveFlag = &GameParameter::isHelpful,
     .toggle = enumToggleType::SHOW_HELP},
    {.name = "Language",
     .labelKey = "language",
     .kind = OptionKind::Language,
     .column = OptionColumn::Left,
     .settingsKey = "language"},
    {.name = "ReduceMotion",
     .labelKey = "reduce_motion",
     .kind = OptionKind::Setting,
     .column = OptionColumn::Right,
     .liveFlag = &GameParameter::b_ReduceMotion,
     .settingsKey = "reduce-motion"},
});

// What the controls rely on: each kind's rows say where they keep their value, and names and toggle
// types are not shared, so a row added without its field fails to compile.
consteval bool optionRowsComplete() {
    for (std::size_t i = 0; i < kOptionDefs.size(); ++i) {
        const OptionDef& def = kOptionDefs[i];
        switch (def.kind) {
        case OptionKind::Volume:
            if (!def.volumeField || !def.sliderName)
                return false;
            break;
        case OptionKind::Toggle:
            if (!def.recordField || !def.liveFlag || def.toggle == enumToggleType::DEFAULT)
                return false;
            break;
        case OptionKind::Vibration:
            if (!def.optionField)
                return false;
            break;
        case OptionKind::Difficulty:
            if (!def.recordField || def.choiceKeys.empty())
                return false;
            break;
        case OptionKind::Language:
            if (!def.settingsKey)
                return false;
            break;
        case OptionKind::Setting:
            if (!def.settingsKey || !def.liveFlag || def.recordField)
                return false;
            break;
        case OptionKind::FullScreen:
        case OptionKind::Resolution:
            break;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(kOptionDefs[j].name) == def.name)
                return false;
            if (def.kind == OptionKind::Toggle && kOptionDefs[j].toggle == def.toggle)
                return false;
        }
    }
    return true;
}
static_assert(optionRowsComplete());

// The row of a general toggle; null for DEFAULT or a value without a row.
constexpr const OptionDef* optionOfToggle(enumToggleType type) {
    for (const OptionDef& def : kOptionDefs)
        if (def.kind == OptionKind::Toggle && def.toggle == type)
            return &def;
    return nullptr;
}

// The row of a kind that has one row only (the language, the full screen …); null otherwise.
constexpr const OptionDef* optionOfKind(OptionKind kind) {
    const OptionDef* found = nullptr;
    for (const OptionDef& def : kOptionDefs)
        if (def.kind == kind) {
            if (found)
                return nullptr;
            found = &def;
        }
    return found;
}

} // namespace game
