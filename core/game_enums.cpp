/*
 * Turns language values into codes and names through tables indexed by the enumerator's number,
 * and goes back from a code by searching the code table. The locale lookup cuts a locale string
 * down to its language part and hands it to that search. A new language therefore needs its
 * enumerator, an entry at the same position in both tables and a higher search bound.
 */
#include "core/game_enums.h"

#include <array>

namespace game {

const char* languageCode(enum_Language language) {
    static constexpr std::array<const char*, 7> codes = {"EN", "DE", "ES", "FR", "IT", "NL", "PT"};
    const auto i = static_cast<std::int32_t>(language);
    return i >= 0 && i < static_cast<std::int32_t>(codes.size()) ? codes[static_cast<std::size_t>(i)]
                                                                 : nullptr;
}

const char* languageName(enum_Language language) {
    static constexpr std::array<const char*, 7> names = {"English",  "Deutsch",    "Español",  "Français",
                                                         "Italiano", "Nederlands", "Português"};
    const auto i = static_cast<std::int32_t>(language);
    return i >= 0 && i < static_cast<std::int32_t>(names.size()) ? names[static_cast<std::size_t>(i)]
                                                                 : nullptr;
}

std::optional<enum_Language> languageFromCode(std::string_view code) {
    if (code.size() != 2)
        return std::nullopt;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const char wanted[2] = {upper(code[0]), upper(code[1])};
    for (std::int32_t i = 0; i < 7; ++i) {
        // Not checked for null: i stays within 0..6, where the table has an entry. A bound raised
        // without a new code would dereference null.
        const char* known = languageCode(static_cast<enum_Language>(i));
        if (known[0] == wanted[0] && known[1] == wanted[1])
            return static_cast<enum_Language>(i);
    }
    return std::nullopt;
}

enum_Language desktopLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (!value || !*value)
            continue;
        // "de_DE.UTF-8@euro": the language is what comes before the territory, codeset and modifier.
        const std::string_view locale(value);
        // "pt_BR.UTF-8" is cut to "pt". Without a separator the whole text is kept, so "C" fails
        // the length test and gives English.
        return languageFromCode(locale.substr(0, locale.find_first_of("_.@")))
            .value_or(enum_Language::LANGUAGE_EN);
    }
    return enum_Language::LANGUAGE_EN;
}

} // namespace game
