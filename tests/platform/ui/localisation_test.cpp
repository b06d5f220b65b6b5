#include "platform/log/log.h"
#include "platform/ui/label.h"
#include "platform/ui/localisation.h"

#include "support/temp_dir.h"
#include "ui_fixture.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace eng::ui;

// A content folder of its own with two small tables.
class LocalisationTest : public test::UiFixture {
protected:
    test::TempDir dir;
    Localisation& loc = engine.localisation();

    LocalisationTest() {
        std::filesystem::create_directories(dir.path() / "strings");
        table("EN", R"({"play": "Play", "coins": "Coins"})");
        table("DE", R"({"play": "Spielen", "coins": "Münzen"})");
        loc.setContentFolder(dir.path());
    }
    // The code goes into both the file name and the language field, so the two agree; a test that
    // needs them to differ uses write() with its own text.
    void table(const std::string& code, const std::string& strings) {
        write(code, R"({"format": 1, "language": ")" + code + R"(", "strings": )" + strings + "}");
    }
    void write(const std::string& code, const std::string& text) {
        test::writeText(dir.path() / "strings" / (code + ".json"), text);
    }
};

TEST_F(LocalisationTest, LabelsWithAKeyFollowTheLanguage) {
    Label& play = add<Label>("Play");
    play.setKey("play");
    Label& plain = add<Label>("Score");
    plain.setText("120");
    EXPECT_EQ(play.text(), "Play");
    ASSERT_TRUE(loc.setLanguage("de")); // codes are read in any case
    EXPECT_EQ(loc.language(), "DE");
    EXPECT_EQ(play.text(), "Spielen");
    EXPECT_EQ(plain.text(), "120");
    plain.setKey("coins");
    EXPECT_EQ(plain.text(), "Münzen");
    plain.setText("7"); // a text set later replaces the key
    ASSERT_TRUE(loc.setLanguage("EN"));
    EXPECT_EQ(plain.text(), "7");
    EXPECT_EQ(play.text(), "Play");
}

// Listeners hear each change that took, not a refused language, and a listener may stop listening
// from inside its own call.
TEST_F(LocalisationTest, ListenersHearEachChangeOfLanguageUntilTheyStop) {
    std::vector<std::string> heard;
    const int first = loc.listen([&] { heard.push_back("first " + loc.language()); });
    int second = 0;
    second = loc.listen([&] {
        heard.push_back("second " + loc.language());
        loc.stopListening(second);
    });
    ASSERT_TRUE(loc.setLanguage("DE"));
    EXPECT_FALSE(loc.setLanguage("XX")); // no table: nothing changed, nothing heard
    ASSERT_TRUE(loc.setLanguage("DE"));  // already shown: nothing changed
    ASSERT_TRUE(loc.setLanguage("EN"));
    loc.stopListening(first);
    ASSERT_TRUE(loc.setLanguage("DE"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first DE", "second DE", "first EN"}));
}

TEST_F(LocalisationTest, AMissingKeyShowsTheKeyAndIsLoggedOncePerLanguage) {
    eng::log::Capture capture;
    Label& a = add<Label>("A");
    Label& b = add<Label>("B");
    a.setKey("menu_title");
    b.setKey("menu_title");
    EXPECT_EQ(a.text(), "menu_title");
    EXPECT_EQ(b.text(), "menu_title");
    EXPECT_EQ(loc.text("menu_title"), "menu_title");
    ui.buildDrawList();
    // Two labels, a direct lookup and a draw list have met the missing key by now, yet it was
    // logged once.
    EXPECT_EQ(capture.count("menu_title"), 1u);
    // German lacks the key too; the switch starts a new count, so one more entry brings the total
    // to two.
    ASSERT_TRUE(loc.setLanguage("DE"));
    EXPECT_EQ(a.text(), "menu_title");
    EXPECT_EQ(capture.count("menu_title"), 2u);
}

TEST_F(LocalisationTest, RefusedLanguagesKeepTheCurrentOneAndSayWhy) {
    // Each table breaks one rule: a number for a text, JSON cut off after the colon, a language
    // field that disagrees with the file name, and another format number.
    write("XX", R"({"format": 1, "language": "XX", "strings": {"play": 5}})");
    write("YY", R"({"format": 1, "language": "YY", "strings": )");
    write("ZZ", R"({"format": 1, "language": "DE", "strings": {}})");
    write("VV", R"({"format": 9, "language": "VV", "strings": {}})");
    // Starting from German tells a kept language from a fall back to English: "play" stays
    // "Spielen" instead of "Play".
    ASSERT_TRUE(loc.setLanguage("DE"));
    struct Case {
        const char* code;
        const char* reason;
    };
    for (const Case& c : {Case{"FI", "no string table"}, Case{"XX", "strings.play"},
                          Case{"YY", "not valid JSON"}, Case{"ZZ", "'language'"}, Case{"VV", "'format'"},
                          Case{"../DE", "not a language code"}, Case{"", "not a language code"}}) {
        eng::log::Capture capture;
        EXPECT_FALSE(loc.setLanguage(c.code)) << c.code;
        EXPECT_TRUE(capture.contains(c.reason)) << c.code;
        EXPECT_EQ(loc.language(), "DE") << c.code;
        EXPECT_EQ(loc.text("play"), "Spielen") << c.code;
    }
}

TEST_F(LocalisationTest, AMissingDefaultTableShowsKeys) {
    std::filesystem::remove(dir.path() / "strings" / "EN.json");
    eng::log::Capture capture;
    loc.setContentFolder(dir.path()); // forget the table read so far
    EXPECT_EQ(loc.text("play"), "play");
    EXPECT_TRUE(capture.contains("no string table"));
}

// The game's own tables: every language has every key of English, and no empty text.
TEST(StringTables, EveryLanguageHasTheSameKeys) {
    Localisation english;
    ASSERT_TRUE(english.setLanguage("EN"));
    const std::set<std::string> keys = english.keys();
    // Guards the comparison below: empty tables would otherwise agree with one another.
    EXPECT_GE(keys.size(), 25u);
    for (const char* code : {"DE", "ES", "FR", "IT", "NL", "PT"}) {
        Localisation loc;
        ASSERT_TRUE(loc.setLanguage(code)) << code;
        // Needed beside the check for empty texts, since a missing key yields its own name, which
        // is not empty.
        EXPECT_EQ(loc.keys(), keys) << code;
        for (const std::string& key : keys)
            EXPECT_FALSE(loc.text(key).empty()) << code << " " << key;
    }
}

// One register per language: French says "tu" (a casual game), Portuguese is European Portuguese,
// German calls the market a shop and says "du". Each word below is the other register's, as a whole
// word anywhere in the table.
TEST(StringTables, EachLanguageKeepsOneRegister) {
    const struct {
        const char* code;
        std::vector<std::string> words;
    } cases[] = {
        {"FR", {"vous", "votre", "vos", "Touchez", "Appuyez", "Regardez", "Maintenez", "Améliorez"}},
        {"PT",
         {"Tela", "Toque", "Assista", "Pular", "Pulo", "Largada", "Controles", "seu", "sua", "seus", "suas",
          "Ajuste", "Melhore", "te leva", "até o"}},
        {"DE", {"Laden", "Sie", "Ihre", "Ihren", "Ihr"}},
    };
    // Whole words: the text with a space at each end, every non-letter a space too.
    const auto spaced = [](std::string_view text) {
        std::string out = " ";
        for (const char c : text)
            out += std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80 ? c
                                                                                                        : ' ';
        return out + " ";
    };
    for (const auto& c : cases) {
        Localisation loc;
        ASSERT_TRUE(loc.setLanguage(c.code)) << c.code;
        for (const std::string& key : loc.keys()) {
            const std::string text = spaced(loc.text(key));
            for (const std::string& word : c.words)
                EXPECT_EQ(text.find(" " + word + " "), std::string::npos)
                    << c.code << " " << key << ": \"" << loc.text(key) << "\" says \"" << word << "\"";
        }
    }
}

} // namespace

// Where a program finds the game's data, by where it sits: beside it as installed, else the source
// tree only while it runs from inside the build tree, else nowhere.
TEST(ContentFolder, FoundBesideTheProgramOrFromTheBuildTreeOnly) {
    test::TempDir dir;
    const auto root = dir.path();
    const auto strings = [](const std::filesystem::path& content) {
        std::filesystem::create_directories(content / "strings");
    };
    // An install: prefix/bin/boostrun with prefix/share/boostrun/content.
    strings(root / "prefix" / "share" / "boostrun" / "content");
    std::filesystem::create_directories(root / "prefix" / "bin");
    // A source tree with its content, and a build tree inside it with a program two folders down.
    strings(root / "src" / "content");
    std::filesystem::create_directories(root / "src" / "build" / "tests" / "app");
    // An install with its share folder but no strings in it.
    std::filesystem::create_directories(root / "empty" / "share" / "boostrun" / "content" / "levels");
    std::filesystem::create_directories(root / "empty" / "bin");

    const auto source = root / "src" / "content";
    const auto build = root / "src" / "build";
    struct Case {
        const char* name;
        std::filesystem::path program, source, build, expected;
    };
    const Case cases[] = {
        {"installed", root / "prefix" / "bin", {}, {}, root / "prefix" / "share" / "boostrun" / "content"},
        {"installed wins over the source", root / "prefix" / "bin", source, root / "prefix",
         root / "prefix" / "share" / "boostrun" / "content"},
        {"in the build tree", build / "tests" / "app", source, build, source},
        {"the build tree itself", build, source, build, source},
        {"outside the build tree", root / "empty" / "bin", source, build, {}},
        {"a sibling with the build tree's name as a prefix", root / "src" / "build-other", source, build, {}},
        {"no source path built in", build / "tests" / "app", {}, {}, {}},
        {"source path without strings", build / "tests" / "app", root / "empty", build, {}},
        {"a share folder without strings", root / "empty" / "bin", {}, {}, {}},
        {"no program folder", {}, source, build, {}},
    };
    std::filesystem::create_directories(root / "src" / "build-other");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Localisation::findContentFolder(c.program, c.source, c.build), c.expected);
    }
}
