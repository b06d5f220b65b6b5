// One key of the settings file changed in place, and read back by the next launch's options.
#include "app/options.h"
#include "app/settings_file.h"
#include "core/option_defs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Where the options keep each settings-file toggle of the options table; a row missing here fails.
const std::map<std::string, bool app::Options::*> kSettingsToggles{
    {"reduce-motion", &app::Options::reduceMotion},
};

// Checks the editing of a settings text first as a plain string function, then through real files.
// The table's cases all set the same key and value and differ only in the text they start from.
// The file tests save a setting and look at the result, once by parsing the options again as the
// next launch would, once by reading the raw text.
struct SettingCase {
    const char* name;
    const char* before;
    const char* after;
};

class WithSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(WithSetting, SetsTheKeysLineAndKeepsTheRest) {
    EXPECT_EQ(app::withSetting(GetParam().before, "language", "DE"), GetParam().after);
}

// The replaced line is found despite its indent and its missing spaces around the equals sign, and
// is rewritten in the standard form. With two copies of the key, the first keeps its place and the
// second goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithSetting,
    ::testing::Values(
        SettingCase{"empty", "", "language = DE\n"},
        SettingCase{"added_after_the_others", "seed = 4\n# mine\n", "seed = 4\n# mine\nlanguage = DE\n"},
        SettingCase{"last_line_without_newline", "seed = 4", "seed = 4\nlanguage = DE\n"},
        SettingCase{"replaced_in_place", "seed = 4\n  language=fr \nstore = binary\n",
                    "seed = 4\nlanguage = DE\nstore = binary\n"},
        SettingCase{"later_copies_dropped", "language = FR\nseed = 4\nlanguage = IT\n",
                    "language = DE\nseed = 4\n"},
        SettingCase{"a_longer_key_is_another", "languages = 2\n", "languages = 2\nlanguage = DE\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveSetting, TheNextLaunchStartsInTheChosenLanguage) {
    test::TempDir dir;
    std::ofstream(dir.path() / "settings.ini") << "seed = 9\n";
    const char* argv[] = {"boostrun", "--data-dir", dir.path().c_str()};
    const app::ParseResult first = app::parseOptions(3, argv);
    ASSERT_TRUE(first.options) << first.output;
    EXPECT_EQ(first.options->settingsFile, dir.path() / "settings.ini");
    // Under the key the options table gives the language, which the app writes when one is chosen.
    const char* key = game::optionOfKind(game::OptionKind::Language)->settingsKey;
    ASSERT_TRUE(app::saveSetting(first.options->settingsFile, key, "PT").ok);

    const app::ParseResult next = app::parseOptions(3, argv);
    ASSERT_TRUE(next.options) << next.output;
    EXPECT_EQ(next.options->language, "PT");
    EXPECT_EQ(next.options->seed, 9u) << "the other settings stay";
}

// Each settings-file toggle of the options table, as the app writes it under its row's key, is what
// the next launch reads; the command line still wins over the file.
TEST(SaveSetting, EachSettingsToggleComesBackAtTheNextLaunch) {
    for (const game::OptionDef& def : game::kOptionDefs) {
        if (def.kind != game::OptionKind::Setting)
            continue;
        SCOPED_TRACE(def.name);
        test::TempDir dir;
        const std::filesystem::path file = dir.path() / "settings.ini";
        const char* argv[] = {"boostrun", "--data-dir", dir.path().c_str()};
        const std::string flag = std::string("--") + def.settingsKey;
        for (const char* value : {"true", "false"}) {
            ASSERT_TRUE(app::saveSetting(file, def.settingsKey, value).ok);
            const app::ParseResult next = app::parseOptions(3, argv);
            ASSERT_TRUE(next.options) << next.output;
            EXPECT_EQ((*next.options).*kSettingsToggles.at(def.settingsKey), std::string(value) == "true")
                << value;
        }
        const char* withFlag[] = {"boostrun", "--data-dir", dir.path().c_str(), flag.c_str()};
        const app::ParseResult forced = app::parseOptions(4, withFlag);
        ASSERT_TRUE(forced.options) << forced.output;
        EXPECT_TRUE((*forced.options).*kSettingsToggles.at(def.settingsKey)) << "the command line wins";
    }
}

TEST(SaveSetting, AMissingFileIsCreated) {
    test::TempDir dir;
    // The folder is still empty here, and the result must equal the table's case of an empty text.
    ASSERT_TRUE(app::saveSetting(dir.path() / "settings.ini", "language", "NL").ok);
    std::ifstream in(dir.path() / "settings.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "language = NL\n");
}

} // namespace
