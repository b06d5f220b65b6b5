/*
 * Runs the option parser on command lines and on settings.ini files, and checks the values, the
 * exit code and the text it gives back. parse() puts the program name in front of the arguments.
 * Tests of the settings file write one into a temporary folder first and hand that folder over as
 * --data-dir, and parseWithSettings() does both in one call. A parse that succeeds fills options;
 * a refused one, --help and --version leave it empty, with the exit code and output to go by.
 * Tests that read the options therefore assert that they are there first.
 */
#include "app/options.h"
#include "parse_args.h"
#include "core/game_parameter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using test::parse;
using test::parseWithSettings;

// One command line that must be refused. The name becomes the last part of the test's name, so
// GoogleTest needs it unique and made of letters, digits and underscores.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
};

// Has no state of its own; it gives GoogleTest one test per BadCase, so a failure names the case
// and the others still run.
class BadOptions : public ::testing::TestWithParam<BadCase> {};

// The problem in one line and where to look, not the whole help.
TEST_P(BadOptions, SayWhatIsWrongInOneLineAndExitTwo) {
    const auto r = parse(GetParam().args);
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 2);
    const auto end = r.output.find('\n');
    // Without this stop, npos + 1 would wrap round to 0 below and substr() would compare the whole
    // output with the hint.
    ASSERT_NE(end, std::string::npos) << r.output;
    EXPECT_GT(end, 10u) << "a message on the first line: " << r.output;
    // Compares everything after the first newline, so a second line of explanation or a dump of
    // the help fails here.
    EXPECT_EQ(r.output.substr(end + 1), "Try --help for more information.\n");
}

// The cases sit close to what is accepted. The short game id has six digits where the accepted
// ones further down have seven, and the one with a letter has the right length. The big seed has
// twenty digits, as many as the largest 64-bit number, but is greater. "0x10" shows that a seed is
// read as decimal, and "JA" that two capital letters do not make a known language.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::Values(
        BadCase{"unknown", {"--nope"}}, BadCase{"store_value", {"--store", "cloud"}},
        BadCase{"frames_zero", {"--frames", "0"}}, BadCase{"frames_text", {"--frames", "many"}},
        BadCase{"seed_negative", {"--seed", "-4"}}, BadCase{"stray_argument", {"extra"}},
        BadCase{"missing_value", {"--data-dir"}}, BadCase{"ads_value", {"--ads", "sometimes"}},
        BadCase{"ads_game_id_short", {"--ads-game-id", "123456"}},
        BadCase{"ads_game_id_letters", {"--ads-game-id", "12e4567"}},
        BadCase{"screensize_zero", {"--screensize", "0x0"}},
        BadCase{"screensize_text", {"--screensize", "abc"}},
        BadCase{"screensize_huge", {"--screensize", "99999x99999"}},
        BadCase{"screensize_half", {"--screensize", "1280x"}},
        BadCase{"screensize_negative", {"--screensize", "-640x480"}},
        BadCase{"screensize_trailing", {"--screensize", "640x480p"}},
        BadCase{"windowed_and_fullscreen", {"--windowed", "--fullscreen"}},
        BadCase{"screenshot_not_png", {"--screenshot", "shot.jpg"}},
        BadCase{"screenshot_headless", {"--headless", "--screenshot", "shot.png"}},
        BadCase{"autoplay_zero", {"--autoplay", "0"}}, BadCase{"autoplay_text", {"--autoplay", "x"}},
        BadCase{"seed_past_64_bits", {"--seed", "99999999999999999999"}},
        BadCase{"seed_text", {"--seed", "0x10"}}, BadCase{"language_unknown", {"--language", "JA"}},
        BadCase{"language_long", {"--language", "deutsch"}},
        BadCase{"quiet_and_verbose", {"--quiet", "--verbose"}}, BadCase{"vsync_value", {"--vsync", "maybe"}},
        BadCase{"fps_negative", {"--fps", "-1"}}, BadCase{"fps_huge", {"--fps", "1001"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Options, HelpListsEveryOptionAndExitsZero) {
    const auto r = parse({"--help"});
    // Empty options with exit code 0 mean there is nothing to start and nothing went wrong, so a
    // caller cannot tell from the exit code alone whether to go on.
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--help",        "--version",    "--data-dir",   "--seed",  "--headless",    "--frames",
          "--store",       "--level",      "--settings",   "--ads",   "--ads-game-id", "--windowed",
          "--fullscreen",  "--screensize", "--screenshot", "--bench", "--autoplay",    "--autoplay-video",
          "--content-dir", "--quiet",      "--vsync",      "--fps"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

TEST(Options, VersionExitsZeroWithTheVersionTheOptionsPanelShows) {
    const auto r = parse({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, std::string("boostrun ") + game::gameVersion() + "\n");
    // A newly made GameParameter must carry the same version, so a number changed in one place and
    // not in the other fails here.
    EXPECT_EQ(game::GameParameter().s_Version, game::gameVersion());
}

TEST(Options, ValuesAreTaken) {
    test::TempDir dir;
    // The data folder is a fresh one, so no settings.ini from elsewhere can supply a value that
    // the command line is meant to give.
    const auto r = parse({"--data-dir", dir.path().string(), "--seed", "77", "--headless", "--frames", "100",
                          "--store", "binary", "--level", "RenderTest"});
    // Stops the test on a refusal, since the lines below dereference options; the parser's message
    // is printed as the reason.
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->dataDir, dir.path());
    EXPECT_EQ(r.options->seed, 77u);
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->frames, 100);
    EXPECT_EQ(r.options->store, app::StoreKind::Binary);
    EXPECT_EQ(r.options->level, "RenderTest");
}

TEST(Options, WindowAndRenderingValues) {
    test::TempDir dir;
    // There is no --headless here because the parser refuses it together with --screenshot, as the
    // screenshot_headless case shows.
    const auto r = parse({"--data-dir", dir.path().string(), "--fullscreen", "--screensize", "800x600",
                          "--screenshot", "out/shot.png", "--bench"});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_TRUE(r.options->fullScreen);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(r.options->screenSize, (app::ScreenSize{800, 600}));
    // The path stays relative as typed; it is not joined to the data folder.
    EXPECT_EQ(r.options->screenshot, std::filesystem::path("out/shot.png"));
    EXPECT_TRUE(r.options->bench);
}

TEST(Options, AutoplayRunsAndVideo) {
    test::TempDir dir;
    auto r = parse({"--data-dir", dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_FALSE(r.options->autoplay);
    EXPECT_FALSE(r.options->autoplayVideo);

    r = parse({"--data-dir", dir.path().string(), "--autoplay", "3", "--autoplay-video"});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->autoplay, 3);
    EXPECT_TRUE(r.options->autoplayVideo);
}

// Two kinds of mistake get two messages: 99999x99999 has the right form but is out of range, so
// the range is given, while "big" has no such form, so the form is.
TEST(Options, ABadScreenSizeSaysWhatIsWanted) {
    const auto r = parse({"--screensize", "99999x99999"});
    EXPECT_NE(r.output.find("64 to 16384"), std::string::npos) << r.output;
    const auto text = parse({"--screensize", "big"});
    EXPECT_NE(text.output.find("WIDTHxHEIGHT"), std::string::npos) << text.output;
}

TEST(Options, ScreenSizeFromTheSettingsFile) {
    test::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // parse() opens the file. A named stream still open here could leave the file empty.
    std::ofstream(dir.path() / "settings.ini") << "screensize = 1024x600\n";
    const auto r = parse({"--data-dir", dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->screenSize, (app::ScreenSize{1024, 600}));
}

// A code is accepted in small letters and kept in capitals: "de" becomes "DE" from the command
// line and "nl" becomes "NL" from the file. The order of the steps counts, because the file
// written halfway stays for the parses after it.
TEST(Options, LanguageFromTheCommandLineOrTheSettingsFile) {
    test::TempDir dir;
    auto r = parse({"--data-dir", dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_FALSE(r.options->language) << "the desktop's unless told";
    r = parse({"--data-dir", dir.path().string(), "--language", "de"});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->language, "DE");
    std::ofstream(dir.path() / "settings.ini") << "language = nl\n";
    r = parse({"--data-dir", dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->language, "NL");
    r = parse({"--data-dir", dir.path().string(), "--language", "FR"});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->language, "FR") << "the command line wins";
}

// Vsync and the frame cap from settings.ini, and the command line over it.
TEST(Options, VsyncAndFrameCap) {
    // The text of settings.ini, the arguments that follow --data-dir, and the vsync and fps that
    // must come out of the two together.
    struct Case {
        const char* name;
        const char* settings;
        std::vector<std::string> args;
        bool vsync;
        int fps;
    };
    // In command_line_wins, --fps 0 has to beat the file's 30 although 0 is also the default. The
    // parser must go by whether the option was given, not by whether its value differs from the
    // default.
    const Case cases[] = {
        {"defaults", "", {}, true, 0},
        {"from_the_file", "vsync = off\nfps = 30\n", {}, false, 30},
        {"command_line_wins", "vsync = off\nfps = 30\n", {"--vsync", "on", "--fps", "0"}, true, 0},
        {"command_line_only", "", {"--fps", "144", "--vsync", "off"}, false, 144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = parseWithSettings(c.settings, c.args);
        ASSERT_TRUE(r.options) << r.output;
        EXPECT_EQ(r.options->vsync, c.vsync);
        EXPECT_EQ(r.options->fps, c.fps);
    }
}

// --quiet and --verbose: the command line's one wins over the file's other; both in one place is an error.
TEST(Options, QuietOrVerbose) {
    struct Case {
        const char* settings;
        std::vector<std::string> args;
        bool quiet;
        bool verbose;
    };
    // In the third row the file sets verbose and the command line --quiet, and verbose must come
    // out false. Setting the winner is not enough; the loser has to be cleared as well.
    const Case cases[] = {
        {"", {}, false, false},
        {"quiet = true\n", {}, true, false},
        {"verbose = true\n", {"--quiet"}, true, false},
        {"quiet = true\n", {"--verbose"}, false, true},
    };
    for (const auto& c : cases) {
        // The first row has no arguments, so args[0] is read only after the check for an empty
        // list.
        SCOPED_TRACE(c.settings + std::string(" ") + (c.args.empty() ? "" : c.args[0]));
        const auto r = parseWithSettings(c.settings, c.args);
        ASSERT_TRUE(r.options) << r.output;
        EXPECT_EQ(r.options->quiet, c.quiet);
        EXPECT_EQ(r.options->verbose, c.verbose);
    }
    // Written out by hand instead of through parseWithSettings(), because the message starts with
    // the file's path and that helper does not give its folder back.
    test::TempDir dir;
    std::ofstream(dir.path() / "settings.ini") << "quiet = true\nverbose = true\n";
    const auto both = parse({"--data-dir", dir.path().string()});
    EXPECT_EQ(both.exitCode, 2);
    // rfind() with position 0 tries the start of the text alone, so this asks whether the output
    // begins with the path and the message.
    EXPECT_EQ(both.output.rfind((dir.path() / "settings.ini").string() + ": quiet and verbose", 0), 0u)
        << both.output;
}

TEST(Options, AdvertBehaviourAndGameId) {
    test::TempDir dir;
    auto r = parse({"--data-dir", dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->ads, eng::AdBehaviour::Ready);
    EXPECT_EQ(r.options->adsGameId, "");

    const std::pair<const char*, eng::AdBehaviour> behaviours[] = {{"ready", eng::AdBehaviour::Ready},
                                                                   {"slow", eng::AdBehaviour::Slow},
                                                                   {"fail", eng::AdBehaviour::Fail},
                                                                   {"never", eng::AdBehaviour::Never}};
    for (const auto& [name, behaviour] : behaviours) {
        // The leading zeros must survive, so the game id is kept as text; as a number, 0012345
        // would come back as 12345.
        r = parse({"--data-dir", dir.path().string(), "--ads", name, "--ads-game-id", "0012345"});
        ASSERT_TRUE(r.options) << r.output;
        EXPECT_EQ(r.options->ads, behaviour) << name;
        EXPECT_EQ(r.options->adsGameId, "0012345");
    }

    // Written after the loop, so the parses above ran without a settings file and these values can
    // come from nowhere else.
    std::ofstream(dir.path() / "settings.ini") << "ads = fail\nads-game-id = 7654321\n";
    r = parse({"--data-dir", dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->ads, eng::AdBehaviour::Fail);
    EXPECT_EQ(r.options->adsGameId, "7654321");
}

TEST(Options, DefaultsWithoutSettingsFile) {
    test::TempDir dir;
    // Uses the joined form with an equals sign, where the other tests pass the folder as a
    // separate argument. The folder is empty, and a missing settings.ini is no error.
    const auto r = parse({"--data-dir=" + dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->store, app::StoreKind::Prefs);
    EXPECT_FALSE(r.options->seed);
    EXPECT_FALSE(r.options->frames);
    EXPECT_FALSE(r.options->headless);
    EXPECT_FALSE(r.options->fullScreen);
    EXPECT_EQ(r.options->screenSize, (app::ScreenSize{1280, 720}));
    EXPECT_FALSE(r.options->screenshot);
    EXPECT_FALSE(r.options->bench);
}

TEST(Options, SettingsFileInTheDataFolderAndCommandLineWins) {
    test::TempDir dir;
    std::ofstream(dir.path() / "settings.ini") << "store = binary\nseed = 9\n";
    auto r = parse({"--data-dir", dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->store, app::StoreKind::Binary);
    EXPECT_EQ(r.options->seed, 9u);

    // The same file is still there. prefs is also the default, so this shows that naming a default
    // on the command line overrides the file.
    r = parse({"--data-dir", dir.path().string(), "--store", "prefs"});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->store, app::StoreKind::Prefs);
}

TEST(Options, UnknownOrBadSettingIsReported) {
    test::TempDir dir;
    std::ofstream(dir.path() / "settings.ini") << "sotre = binary\n";
    auto r = parse({"--data-dir", dir.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    // The misspelt key must appear in the message; were it skipped silently, the player would get
    // the default store without knowing why.
    EXPECT_NE(r.output.find("sotre"), std::string::npos) << r.output;

    // Opening the file again empties it first, so the misspelt line is gone and the refusal comes
    // from the bad value of a known key.
    std::ofstream(dir.path() / "settings.ini") << "store = floppy\n";
    r = parse({"--data-dir", dir.path().string()});
    EXPECT_EQ(r.exitCode, 2);
}

// Errors read the way a person writes them, and a long bad value is cut rather than echoed whole.
TEST(Options, ErrorsSayWhatIsWantedInPlainWords) {
    const std::string longValue(300, 'x');
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The seed here is 2 to the power 64, one more than the largest accepted value, which is tried
    // after the loop. The last row passes the long text as a stray argument, so cutting is checked
    // for arguments as well as for option values.
    const Case cases[] = {
        {{"--frames", "0"}, "--frames must be 1 or more"},
        {{"--frames", "lots"}, "--frames must be a whole number"},
        {{"--autoplay", "10001"}, "--autoplay must be 1 to 10000"},
        {{"--seed", "18446744073709551616"}, "--seed must be a whole number from 0 to 18446744073709551615"},
        {{"--store", longValue}, "--store must be prefs or binary"},
        {{"--screensize", longValue}, "is not WIDTHxHEIGHT"},
        {{longValue}, "not expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const auto r = parse(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // A limit printed as a floating-point number in the manner of printf's %f ends in six
        // zeros after the point, which this search would find.
        EXPECT_EQ(r.output.find("000000"), std::string::npos) << "no range of 309 digits";
        // The long value is 300 characters, and a message may quote fewer than 60 of them in a
        // row.
        EXPECT_EQ(r.output.find(std::string(60, 'x')), std::string::npos) << "the long value is cut";
    }
    const auto top = parse({"--seed", "18446744073709551615"});
    ASSERT_TRUE(top.options) << top.output;
    EXPECT_EQ(top.options->seed, UINT64_MAX);
}

TEST(Options, SettingsMessagesNameTheFileAndTheLine) {
    struct Case {
        // A std::string and not a char pointer, because one case has a NUL in the middle and a
        // pointer would lose what follows it.
        std::string text;
        const char* says; // after "<file>:"
    };
    const Case cases[] = {
        {"store = binary\nseed = 99999999999999999999\n", "2: --seed must be a whole number"},
        {"\n# a comment\nsotre = binary\n", "3: unknown setting \"sotre\""},
        {"frames = 5\n", "1: \"frames\" can only be given on the command line"},
        {"verbose = sometimes\n", "1: --verbose must be true or false"},
        {"store binary\n", "1: expected key = value"},
        {"\xEF\xBB\xBFstore = binary\nads = " + std::string(300, 'x') + "\n", "2: --ads must be ready"},
        // Bytes from the file are shown, never sent to the terminal or cut off at a NUL.
        {std::string("sto\0re = binary\n", 16), "1: unknown setting \"sto\\x00re\""},
        {"st\x1b[2Jore = binary\n", "1: unknown setting \"st\\x1b[2Jore\""},
        {"st\xffore = binary\n", "1: unknown setting \"st\\xffore\""},
        {"stüre = binary\n", "1: unknown setting \"stüre\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        test::TempDir dir;
        // Writing a std::string sends its full length, so the NUL and what follows it reach the
        // file.
        std::ofstream(dir.path() / "settings.ini") << c.text;
        const auto r = parse({"--data-dir", dir.path().string()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find((dir.path() / "settings.ini").string() + ":" + c.says), std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find(std::string(60, 'x')), std::string::npos) << "the long value is cut";
    }
}

TEST(Options, AUtf16SettingsFileIsNamedAsSuch) {
    test::TempDir dir;
    // FF FE is the byte order mark of little-endian UTF-16. The length, 2 bytes for the mark and
    // 10 for five letters, has to be given, since otherwise the string would end at the first NUL,
    // after three bytes.
    std::ofstream(dir.path() / "settings.ini") << std::string("\xFF\xFEs\0t\0o\0r\0e\0", 12);
    const auto r = parse({"--data-dir", dir.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("settings.ini is UTF-16 text; save it as UTF-8"), std::string::npos) << r.output;
}

TEST(Options, AFolderNameTooLongForTheFileSystemIsBlamedOnTheFolder) {
    const std::string folder = "/tmp/" + std::string(300, 'd');
    const auto r = parse({"--data-dir", folder});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("a folder name in it is 300 bytes; the longest allowed is 255"), std::string::npos)
        << r.output;
    // The settings file would be looked for inside this folder, so a failure there must not be put
    // down to the file.
    EXPECT_EQ(r.output.find("settings"), std::string::npos) << r.output;
}

TEST(Options, ANumberPastItsRangeSaysTheRange) {
    // One more than the largest 32-bit signed number. Zero gets "1 or more" instead, so the upper
    // limit is mentioned when it is the one that was passed.
    const auto r = parse({"--frames", "2147483648"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--frames must be 1 to 2147483647"), std::string::npos) << r.output;
}

TEST(Options, ASettingsFileMayStartWithAByteOrderMark) {
    test::TempDir dir;
    // If the three bytes of the mark were left in place they would become part of the first key,
    // and "store" would be refused as unknown.
    std::ofstream(dir.path() / "settings.ini") << "\xEF\xBB\xBFstore = binary\nverbose = true\n";
    const auto r = parse({"--data-dir", dir.path().string()});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->store, app::StoreKind::Binary);
    EXPECT_TRUE(r.options->verbose);
}

} // namespace
