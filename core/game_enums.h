// Enumerations shared by the run, the menus and the global state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// What the next level scene shows.
enum class enumMainMenuState : std::int32_t {
    GAME_START = 0,      // just started or returning to the menu scene; no panel yet
    GAME_START_MENU = 1, // show the main menu
    GAME_PLAY_MENU = 2,  // came from a results panel: straight to the start-of-run HUD
};

enum class enum_Language : std::int32_t {
    LANGUAGE_EN = 0,
    LANGUAGE_DE = 1,
    LANGUAGE_ES = 2,
    LANGUAGE_FR = 3,
    LANGUAGE_IT = 4,
    LANGUAGE_NL = 5,
    LANGUAGE_PT = 6,
};

// Two-letter code the localisation uses for a language; null for a value outside the enumeration.
const char* languageCode(enum_Language language);
// The language's name in itself ("Deutsch"); null for a value outside the enumeration.
const char* languageName(enum_Language language);
// The language of a two-letter code, in either case ("de", "DE"); empty for any other text.
std::optional<enum_Language> languageFromCode(std::string_view code);
// The desktop's language from the locale variables as POSIX ranks them: the first set of LC_ALL,
// LC_MESSAGES and LANG decides ("de_DE.UTF-8" is German); English when that is none of the seven.
enum_Language desktopLanguage(const char* lcAll, const char* lcMessages, const char* lang);

} // namespace game
