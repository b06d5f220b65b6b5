/*
 * Checks which folders the game picks for its settings, cache, state and data, and how files left
 * in the data folder by an older layout reach their new places. The resolver gets the command line
 * value, the variables and the account's home as plain arguments, so tables can describe an
 * environment without changing the process's own. The move tests build a home layout in a
 * temporary folder, call moveOldFiles and compare the reported outcomes with the files on disk.
 * Both halves take their layouts from the same two helpers, underHome and single.
 */
#include "platform/store/folders.h"

#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

using test::readText;
using test::writeText;
using testing::HasSubstr;
namespace fs = std::filesystem;
using Outcome = eng::FileMove::Outcome;

// The layout expected when no XDG variable applies: for "/h" the settings go to
// /h/.config/boostrun. The values stand in the order config, cache, state, data, then the single
// flag.
eng::GameFolders underHome(const fs::path& home) {
    return {home / ".config/boostrun", home / ".cache/boostrun", home / ".local/state/boostrun",
            home / ".local/share/boostrun", false};
}

// One folder for all four kinds, used as given: "/o" stays /o, with no boostrun folder added below
// it.
eng::GameFolders single(const fs::path& dir) {
    return {dir, dir, dir, dir, true};
}

TEST(GameFolders, EachKindGoesWhereTheEnvironmentSays) {
    struct Case {
        const char* what;
        std::optional<fs::path> dataDir; // --data-dir
        std::map<std::string, std::string> variables;
        std::optional<fs::path> accountHome;
        eng::GameFolders expected;
    };
    // HOME is set here as well, so the rows built on this map also show that the XDG values win
    // over it.
    const std::map<std::string, std::string> allXdg{{"XDG_CONFIG_HOME", "/c"},
                                                    {"XDG_CACHE_HOME", "/k"},
                                                    {"XDG_STATE_HOME", "/s"},
                                                    {"XDG_DATA_HOME", "/d"},
                                                    {"HOME", "/h"}};
    const eng::GameFolders xdg{"/c/boostrun", "/k/boostrun", "/s/boostrun", "/d/boostrun", false};
    // map::insert keeps keys that are already present, so the values passed in win over allXdg:
    // with HOME given as empty, HOME stays empty and only the four XDG variables are added.
    auto withEnv = [&](std::map<std::string, std::string> more) {
        more.insert(allXdg.begin(), allXdg.end());
        return more;
    };
    // The rows fix the order of preference: --data-dir, BOOSTRUN_DATA_DIR, each XDG variable for
    // its own kind, HOME, then the account's home. An empty or relative HOME falls through to the
    // next choice. "~/s" counts as relative, since no shell expands it here. Only --data-dir is
    // tested with a relative path that is accepted.
    const Case cases[] = {
        {"all XDG set", std::nullopt, allXdg, fs::path("/a"), xdg},
        {"none set", std::nullopt, {{"HOME", "/h"}}, fs::path("/a"), underHome("/h")},
        {"HOME unset: the account's home", std::nullopt, {}, fs::path("/a"), underHome("/a")},
        {"HOME empty: the account's home", std::nullopt, {{"HOME", ""}}, fs::path("/a"), underHome("/a")},
        {"HOME relative: the account's home", std::nullopt, {{"HOME", "h"}}, fs::path("/a"), underHome("/a")},
        {"no home needed when all XDG set", std::nullopt, withEnv({{"HOME", ""}}), std::nullopt, xdg},
        {"relative XDG values ignored, each on its own",
         std::nullopt,
         {{"XDG_CONFIG_HOME", "cfg"},
          {"XDG_CACHE_HOME", "./k"},
          {"XDG_STATE_HOME", "~/s"},
          {"XDG_DATA_HOME", "/d"},
          {"HOME", "/h"}},
         std::nullopt,
         {"/h/.config/boostrun", "/h/.cache/boostrun", "/h/.local/state/boostrun", "/d/boostrun", false}},
        {"--data-dir: everything in it", fs::path("/o"), withEnv({{"BOOSTRUN_DATA_DIR", "/e"}}), std::nullopt,
         single("/o")},
        {"--data-dir relative, as given", fs::path("rel"), {}, std::nullopt, single("rel")},
        {"BOOSTRUN_DATA_DIR: everything in it", std::nullopt, withEnv({{"BOOSTRUN_DATA_DIR", "/e"}}),
         std::nullopt, single("/e")},
        {"empty --data-dir is none", fs::path(), {{"BOOSTRUN_DATA_DIR", "/e"}}, std::nullopt, single("/e")},
        {"empty BOOSTRUN_DATA_DIR is none", std::nullopt, withEnv({{"BOOSTRUN_DATA_DIR", ""}}), std::nullopt,
         xdg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::FolderResolution r = eng::resolveGameFolders(c.dataDir, {c.variables, c.accountHome});
        // The comparisons below dereference folders, so a refusal has to end the test here.
        ASSERT_TRUE(r.folders) << r.error;
        EXPECT_EQ(r.folders->config, c.expected.config);
        EXPECT_EQ(r.folders->cache, c.expected.cache);
        EXPECT_EQ(r.folders->state, c.expected.state);
        EXPECT_EQ(r.folders->data, c.expected.data);
        EXPECT_EQ(r.folders->single, c.expected.single);
    }
}

TEST(GameFolders, WithoutAHomeFolderRefusesInOneLine) {
    // Relative values count as unset, which leaves the third row with nothing. In the last row
    // three kinds are settled and only data lacks a place, yet the whole resolution must be
    // refused rather than return a partial set.
    const std::map<std::string, std::string> cases[] = {
        {},
        {{"HOME", ""}},
        {{"HOME", "relative"}, {"XDG_DATA_HOME", "relative"}},
        // One kind still has nowhere to go.
        {{"XDG_CONFIG_HOME", "/c"}, {"XDG_CACHE_HOME", "/k"}, {"XDG_STATE_HOME", "/s"}},
    };
    for (const auto& variables : cases) {
        const eng::FolderResolution r = eng::resolveGameFolders(std::nullopt, {variables, std::nullopt});
        EXPECT_FALSE(r.folders);
        EXPECT_THAT(r.error, HasSubstr("HOME"));
        EXPECT_THAT(r.error, HasSubstr("--data-dir"));
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    // --data-dir is the way out.
    EXPECT_TRUE(eng::resolveGameFolders(fs::path("/o"), {}).folders);
}

// The data folder as an older version left it, and the new folders beside it.
class OldFilesTest : public testing::Test {
protected:
    test::TempDir dir;
    // Members are initialized in the order declared, so dir has to stay above this one, which
    // reads its path.
    eng::GameFolders folders = underHome(dir.path());

    // Only the data folder is made; moveOldFiles has to create the settings and cache folders
    // itself when it needs them.
    void SetUp() override { fs::create_directories(folders.data); }
    fs::path oldFile(const char* name) const { return folders.data / name; }
};

// Each file is decided on its own: with only settings waiting, settings.ini is kept in both places
// while sounds.cache still moves.
TEST_F(OldFilesTest, MovesSettingsAndCacheOnceOrKeepsBothWhenTheNewPlaceIsTaken) {
    struct Case {
        const char* what;
        bool settingsWaiting; // a settings.ini already in the new settings folder
        bool cacheWaiting;
    };
    const Case cases[] = {
        {"both moved", false, false},
        {"settings already there", true, false},
        {"cache already there", false, true},
        {"both already there", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This removes the temporary folder itself along with the last case's files;
        // create_directories then makes it again on the way to the data folder.
        fs::remove_all(dir.path());
        fs::create_directories(folders.data);
        writeText(oldFile("settings.ini"), "language = DE\n");
        writeText(oldFile("sounds.cache"), "old cache");
        if (c.settingsWaiting) {
            fs::create_directories(folders.config);
            writeText(folders.config / "settings.ini", "language = FR\n");
        }
        if (c.cacheWaiting) {
            fs::create_directories(folders.cache);
            writeText(folders.cache / "sounds.cache", "new cache");
        }

        const auto moves = eng::moveOldFiles(folders);
        // Settings come first and the cache second, and the table below indexes by that order. The
        // assertion also keeps those two indexes in range.
        ASSERT_EQ(moves.size(), 2u);
        const struct {
            const eng::FileMove& move;
            fs::path to;
            bool waiting;
            const char *oldText, *newText;
        } expected[] = {{moves[0], folders.config / "settings.ini", c.settingsWaiting, "language = DE\n",
                         "language = FR\n"},
                        {moves[1], folders.cache / "sounds.cache", c.cacheWaiting, "old cache", "new cache"}};
        for (const auto& e : expected) {
            SCOPED_TRACE(e.to.string());
            EXPECT_EQ(e.move.to, e.to);
            EXPECT_THAT(e.move.line, HasSubstr(e.move.from.string()));
            EXPECT_THAT(e.move.line, HasSubstr(e.to.string()));
            // The old and new texts differ, so reading both files shows that neither was
            // overwritten.
            if (e.waiting) {
                EXPECT_EQ(e.move.outcome, Outcome::keptBoth);
                EXPECT_EQ(readText(e.to), e.newText);
                EXPECT_EQ(readText(e.move.from), e.oldText);
            } else {
                EXPECT_EQ(e.move.outcome, Outcome::moved);
                EXPECT_EQ(readText(e.to), e.oldText);
                EXPECT_FALSE(fs::exists(e.move.from));
            }
        }
        // Once: what was moved is not found again, what was kept is only reported again.
        const auto again = eng::moveOldFiles(folders);
        // The bools add up as 0 or 1: nothing is reported after both moved, one entry when one
        // place was taken, two when both were.
        EXPECT_EQ(again.size(), static_cast<std::size_t>(c.settingsWaiting) + c.cacheWaiting);
        for (const auto& move : again)
            EXPECT_EQ(move.outcome, Outcome::keptBoth);
    }
}

TEST_F(OldFilesTest, NothingMovesInASingleFolderOrWhenNothingIsThere) {
    EXPECT_TRUE(eng::moveOldFiles(folders).empty());
    // Looking for old files must come before making folders, or an empty run would leave one
    // behind.
    EXPECT_FALSE(fs::exists(folders.config)); // no folders made for nothing

    writeText(oldFile("settings.ini"), "seed = 3\n");
    writeText(oldFile("sounds.cache"), "cache");
    EXPECT_TRUE(eng::moveOldFiles(single(folders.data)).empty());
    // XDG variables that name the data folder for settings and cache too.
    EXPECT_TRUE(eng::moveOldFiles({folders.data, folders.data, folders.state, folders.data, false}).empty());
    // Source and destination were the same file in both calls, so it must be neither removed nor
    // reported as kept twice.
    EXPECT_EQ(readText(oldFile("settings.ini")), "seed = 3\n");
    EXPECT_EQ(readText(oldFile("sounds.cache")), "cache");
}

TEST_F(OldFilesTest, AFolderThatCannotBeMadeLeavesTheFileWhereItIs) {
    writeText(oldFile("settings.ini"), "seed = 3\n");
    // Only the parent is made, leaving the settings folder's own path free for the plain file.
    fs::create_directories(folders.config.parent_path());
    writeText(folders.config, "a plain file where the folder should be");
    const auto moves = eng::moveOldFiles(folders);
    // No sounds.cache was written, so the settings file gives the only entry.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].outcome, Outcome::failed);
    EXPECT_THAT(moves[0].line, HasSubstr(folders.config.string()));
    EXPECT_EQ(readText(oldFile("settings.ini")), "seed = 3\n");
}

TEST_F(OldFilesTest, MovesAcrossFileSystemsByCopying) {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable string, and
    // it holds the real folder name afterwards.
    std::string pattern = "/dev/shm/boostrun-test-XXXXXX";
    struct stat shm {
    }, here{};
    // A rename cannot cross file systems, so the two device numbers must differ for the copy to be
    // needed. mkdtemp stands last: when an earlier condition already skips the test, no folder has
    // been made.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.path().c_str(), &here) != 0 ||
        shm.st_dev == here.st_dev || !::mkdtemp(pattern.data()))
        GTEST_SKIP() << "no second file system to move to";
    const fs::path other = pattern;
    // The cache folder does not exist yet on the other file system, so the move has to create it
    // before copying.
    folders.cache = other / "cache";
    writeText(oldFile("sounds.cache"), std::string(100000, 'x'));

    const auto moves = eng::moveOldFiles(folders);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].outcome, Outcome::moved) << moves[0].line;
    EXPECT_EQ(readText(folders.cache / "sounds.cache"), std::string(100000, 'x'));
    EXPECT_FALSE(fs::exists(oldFile("sounds.cache")));
    // Counts the entries in the folder: one means sounds.cache alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.cache), fs::directory_iterator()),
              1); // no temp left
    // This folder lies outside the fixture's temporary folder, so the test removes it itself.
    fs::remove_all(other);
}

} // namespace
