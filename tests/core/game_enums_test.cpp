// The language codes and the desktop's language from the locale variables.
#include "core/game_enums.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::enum_Language;

// Case is ignored letter by letter, so the mixed "nL" works. The rejected codes cover too short,
// too long, an unknown pair, and a digit in place of a letter.
TEST(LanguageCodes, EitherCaseOfTheSevenCodesAndNothingElse) {
    EXPECT_EQ(game::languageFromCode("DE"), enum_Language::LANGUAGE_DE);
    EXPECT_EQ(game::languageFromCode("pt"), enum_Language::LANGUAGE_PT);
    EXPECT_EQ(game::languageFromCode("nL"), enum_Language::LANGUAGE_NL);
    for (const char* other : {"", "D", "DEU", "JA", "e1", "EN_"})
        EXPECT_FALSE(game::languageFromCode(other)) << other;
}

// The three variables in order of precedence; a null pointer stands for one that is not set.
struct LocaleCase {
    std::string name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    enum_Language expected;
};

class DesktopLanguage : public ::testing::TestWithParam<LocaleCase> {};

// An empty value is passed over like an unset one, so "", "", "nl_BE@euro" gives Dutch. A set
// value decides even if it names no supported language: "C" in `lcAll` gives English although
// `lang` says pt_BR.
TEST_P(DesktopLanguage, TheFirstSetVariableDecides) {
    const LocaleCase& c = GetParam();
    EXPECT_EQ(game::desktopLanguage(c.lcAll, c.lcMessages, c.lang), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopLanguage,
    ::testing::Values(
        LocaleCase{"nothing set", nullptr, nullptr, nullptr, enum_Language::LANGUAGE_EN},
        LocaleCase{"lang only", nullptr, nullptr, "de_DE.UTF-8", enum_Language::LANGUAGE_DE},
        LocaleCase{"messages over lang", nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", enum_Language::LANGUAGE_FR},
        LocaleCase{"all over everything", "it_IT", "fr_FR.UTF-8", "de_DE.UTF-8", enum_Language::LANGUAGE_IT},
        LocaleCase{"empty values are unset", "", "", "nl_BE@euro", enum_Language::LANGUAGE_NL},
        LocaleCase{"a bare language", nullptr, nullptr, "es", enum_Language::LANGUAGE_ES},
        LocaleCase{"the C locale is English", "C", nullptr, "pt_BR.UTF-8", enum_Language::LANGUAGE_EN},
        LocaleCase{"an eighth language is English", nullptr, nullptr, "ja_JP.UTF-8",
                   enum_Language::LANGUAGE_EN}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in parameter names, so "lang only" becomes
        // "lang_only".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

} // namespace
