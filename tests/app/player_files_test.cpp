// The player's folders end to end (the XDG folders, the one-time move at start-up, no home folder) and
// --reset-progress.
#include "app/options.h"
#include "app/player_files.h"
#include "parse_args.h"
#include "app/run.h"
#include "platform/log/log.h"
#include "platform/store/files.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::readText;
using test::writeText;
using testing::HasSubstr;
namespace fs = std::filesystem;

using test::parse;

// Names of the files and folders directly inside dir, without going deeper. The order of a
// directory listing is unspecified, so they are sorted for comparing with a fixed list; capitals
// come before small letters, which puts Wendagrove_01 ahead of prefs.sqlite3. Throws if dir does
// not exist.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// A data folder with a profile in both stores, a journal, and files that are not progress.
class ResetTest : public testing::Test {
protected:
    test::TempDir dir;
    // Initialised from dir, so it has to be declared after it.
    fs::path data = dir.path();

    // The tests also call this by hand to put the progress back after a reset, so it has to work
    // on a folder that still holds some of these files.
    void SetUp() override {
        writeText(data / "prefs.sqlite3", "store");
        writeText(data / "prefs.sqlite3-wal", "wal");
        fs::create_directories(data / "Wendagrove_01");
        writeText(data / "Wendagrove_01" / "ProFile.dat", "binary");
        writeText(data / "settings.ini", "seed = 1\n");
        // Its name starts like the store's, so a reset that went by the prefix alone would sweep
        // it up too.
        writeText(data / "prefs.sqlite3.corrupt-20260101-000000", "old damage");
    }
    std::vector<fs::path> backups() const { return test::entriesStartingWith(data, "progress-backup-"); }
};

TEST_F(ResetTest, AsksOnATerminalRefusesWithoutOneAndBacksUpWhenAgreed) {
    struct Case {
        const char* what;
        bool terminal, yes;
        const char* typed;
        int exitCode;
        bool reset;
        const char* said; // in the one line on stdout (reset) or stderr (not)
    };
    // The second row types "n" and still resets, so --yes must win without the input being
    // consulted. The last has "y" waiting but no terminal, and must refuse. Exit code 1 means the
    // player said no, 2 that nobody could be asked.
    const Case cases[] = {
        {"--yes without a terminal", false, true, "", 0, true, "progress reset: "},
        {"--yes on a terminal asks nothing", true, true, "n\n", 0, true, "progress reset: "},
        {"agreed on a terminal", true, false, "y\n", 0, true, "progress reset: "},
        {"declined", true, false, "n\n", 1, false, "progress not reset"},
        {"just Enter is no", true, false, "\n", 1, false, "progress not reset"},
        {"end of input is no", true, false, "", 1, false, "progress not reset"},
        {"no terminal and no --yes", false, false, "y\n", 2, false, "add --yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the backup of the case before, or the count of one below would fail from the
        // second reset on.
        fs::remove_all(data);
        fs::create_directories(data);
        SetUp();
        std::istringstream typed(c.typed);
        std::ostringstream out, err;
        EXPECT_EQ(app::resetProgress(data, {c.terminal, c.yes, &typed}, out, err), c.exitCode);
        const std::string& line = c.reset ? out.str() : err.str();
        EXPECT_THAT(line, HasSubstr(c.said));
        // When the player declines, the question and the refusal both go to stderr. One newline in
        // total means that the question does not end its line.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_EQ(err.str().find("[y/N]") != std::string::npos, c.terminal && !c.yes) << err.str();
        if (c.reset) {
            // SQLite's -wal file can hold changes that are not yet in the main file, so it has to
            // be moved with it and named to the player.
            EXPECT_EQ(out.str().find("prefs.sqlite3-wal") != std::string::npos, true) << out.str();
            ASSERT_EQ(backups().size(), 1u);
            const fs::path backup = backups()[0];
            EXPECT_THAT(out.str(), HasSubstr(backup.string()));
            // The exact list also shows that the settings and the old damaged store were not taken
            // along.
            EXPECT_EQ(names(backup),
                      (std::vector<std::string>{"Wendagrove_01", "prefs.sqlite3", "prefs.sqlite3-wal"}));
            EXPECT_EQ(readText(backup / "prefs.sqlite3"), "store");
            EXPECT_EQ(readText(backup / "Wendagrove_01" / "ProFile.dat"), "binary");
            // Together with the backup's contents this shows a move; a copy would leave the old
            // progress in use.
            EXPECT_FALSE(fs::exists(data / "prefs.sqlite3"));
            EXPECT_FALSE(fs::exists(data / "Wendagrove_01"));
        } else {
            EXPECT_TRUE(backups().empty());
            EXPECT_EQ(readText(data / "prefs.sqlite3"), "store");
            EXPECT_EQ(readText(data / "Wendagrove_01" / "ProFile.dat"), "binary");
        }
        // Not progress: never touched.
        EXPECT_EQ(readText(data / "settings.ini"), "seed = 1\n");
        EXPECT_EQ(readText(data / "prefs.sqlite3.corrupt-20260101-000000"), "old damage");
    }
}

TEST_F(ResetTest, TwoResetsKeepTwoBackupsAndAnEmptyFolderHasNothingToReset) {
    std::ostringstream out, err;
    // No input stream is needed, because --yes means that nothing is asked.
    ASSERT_EQ(app::resetProgress(data, {false, true, nullptr}, out, err), 0);
    SetUp(); // a new profile played since
    writeText(data / "prefs.sqlite3", "second");
    ASSERT_EQ(app::resetProgress(data, {false, true, nullptr}, out, err), 0) << err.str();
    const auto kept = backups();
    ASSERT_EQ(kept.size(), 2u); // the same second gets a numbered folder, not the first one's
    // The first holds "store" and the second "second", so this works whichever order the two are
    // listed in.
    EXPECT_NE(readText(kept[0] / "prefs.sqlite3"), readText(kept[1] / "prefs.sqlite3"));

    out.str("");
    // Neither a terminal nor --yes, which is refused with 2 when there is progress. Here it must
    // give 0, so the check for something to reset comes before the one for consent. The folder
    // still holds settings and backups, which do not count as progress.
    EXPECT_EQ(app::resetProgress(data, {false, false, nullptr}, out, err), 0);
    EXPECT_THAT(out.str(), HasSubstr("no progress to reset in " + data.string()));
}

TEST(ResetOptions, OnlyTheCommandLineResetsAndYesGoesWithIt) {
    test::TempDir dir;
    const std::string data = dir.path().string();
    const auto both = parse({"--data-dir", data, "--reset-progress", "--yes"});
    ASSERT_TRUE(both.options) << both.output;
    EXPECT_TRUE(both.options->resetProgress);
    EXPECT_TRUE(both.options->yes);
    const auto asks = parse({"--data-dir", data, "--reset-progress"});
    ASSERT_TRUE(asks.options) << asks.output;
    EXPECT_FALSE(asks.options->yes);
    // --yes without --reset-progress is refused rather than ignored.
    EXPECT_EQ(parse({"--data-dir", data, "--yes"}).exitCode, 2);
    // A settings file must not start every launch over.
    for (const char* line : {"reset-progress = true\n", "yes = true\n"}) {
        writeText(dir.path() / "settings.ini", line);
        const auto r = parse({"--data-dir", data});
        EXPECT_FALSE(r.options) << line;
        EXPECT_EQ(r.exitCode, 2) << line;
    }
}

// Sets the variables the folders come from for one test and puts them back afterwards.
class FolderEnvironmentTest : public testing::Test {
protected:
    // The destructor pairs these with m_saved by position, so both loops have to go through them
    // in this order.
    static constexpr const char* kVars[] = {"BOOSTRUN_DATA_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                            "XDG_STATE_HOME",    "XDG_DATA_HOME",   "HOME"};
    test::TempDir dir;

    FolderEnvironmentTest() {
        game::resetGlobalsForTest();
        for (const char* var : kVars) {
            // The value is copied into a string because getenv() returns a pointer that a later
            // setenv() may invalidate. An empty optional stands for a variable that was not set,
            // which differs from one set to an empty text.
            const char* value = std::getenv(var);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs after a failed assertion too, so the changed variables do not reach the next test.
    ~FolderEnvironmentTest() override {
        for (std::size_t i = 0; i < std::size(kVars); ++i)
            m_saved[i] ? ::setenv(kVars[i], m_saved[i]->c_str(), 1) : ::unsetenv(kVars[i]);
        game::resetGlobalsForTest();
    }

private:
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(FolderEnvironmentTest, AStartUpReadsTheOldSettingsAndMovesThemAndTheCacheToTheirFolders) {
    const fs::path home = dir.path() / "home";
    ::unsetenv("BOOSTRUN_DATA_DIR");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", "relative-cache", 1); // ignored: ~/.cache
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME unset, this is the data folder that follows from HOME.
    const fs::path oldData = home / ".local/share/boostrun";
    fs::create_directories(oldData);
    writeText(oldData / "settings.ini", "store = binary\n");
    writeText(oldData / "sounds.cache", "not a cache this build wrote");

    // No --data-dir, so the folders come from the variables set above.
    auto parsed = parse({"--headless", "--frames", "5", "--seed", "1"});
    ASSERT_TRUE(parsed.options) << parsed.output;
    EXPECT_EQ(parsed.options->store, app::StoreKind::Binary); // read from where it still is
    // The parser already names the new place while the values came from the old one; the file
    // itself is moved later, by run().
    EXPECT_EQ(parsed.options->settingsFile, dir.path() / "config/boostrun/settings.ini");
    ASSERT_EQ(app::run(*parsed.options), 0);
    eng::log::closeFile(); // written out

    EXPECT_EQ(readText(dir.path() / "config/boostrun/settings.ini"), "store = binary\n");
    EXPECT_TRUE(fs::exists(home / ".cache/boostrun/sounds.cache"));
    EXPECT_NE(readText(home / ".cache/boostrun/sounds.cache"), "not a cache this build wrote"); // rewritten
    const std::string log = readText(home / ".local/state/boostrun/boostrun.log");
    EXPECT_THAT(log, HasSubstr("moved " + (oldData / "settings.ini").string()));
    EXPECT_THAT(log, HasSubstr("moved " + (oldData / "sounds.cache").string()));
    // The settings chose the binary store, so the profile is written as this file, and it belongs
    // in the data folder.
    EXPECT_TRUE(fs::exists(oldData / "Wendagrove_01" / "ProFile.dat"));
    // Nothing but the profile and the lock may remain, so a file copied instead of moved, or a log
    // written here, would fail.
    EXPECT_EQ(names(oldData), (std::vector<std::string>{"Wendagrove_01", "boostrun.lock"}));
}

TEST_F(FolderEnvironmentTest, WithNoHomeFolderTheGameRefusesInOneLineButStillHelps) {
    // A user the password database does not know has no home folder to fall back on.
    constexpr uid_t kUnknown = 43219;
    // Changing to another user id needs root, and an id with an account could get a home folder
    // from the password database.
    if (::getuid() != 0 || ::getpwuid(kUnknown))
        GTEST_SKIP() << "needs root and a user id without an account";
    for (const char* var : kVars)
        ::unsetenv(var);
    // Root cannot be taken back once given up, so a child process does it. The child reports
    // through its exit code, and _Exit() leaves without running destructors, so it does not clean
    // up the folder that the parent still uses.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, because after setuid() the process no longer has the
        // right to do it.
        if (::setgid(kUnknown) != 0 || ::setuid(kUnknown) != 0)
            std::_Exit(10);
        const auto refused = parse({"--headless"});
        if (refused.options || refused.exitCode != 1)
            std::_Exit(11);
        // The message must start with the reason, mention --data-dir, and have its first newline
        // as its last character. With no newline at all, npos + 1 gives 0, which does not match
        // the size either.
        if (refused.output.find("no home folder") != 0 ||
            refused.output.find("--data-dir") == std::string::npos ||
            refused.output.find('\n') + 1 != refused.output.size())
            std::_Exit(12);
        if (parse({"--help"}).exitCode != 0)
            std::_Exit(13);
        // The folder does not exist, and the parser must accept it all the same: a folder given by
        // hand needs no home folder.
        const auto elsewhere = parse({"--headless", "--data-dir", "/nonexistent/data"});
        std::_Exit(elsewhere.options ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to read, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 not refused, 12 not one clear line, 13 no help, 14 "
                                         "--data-dir refused";
}

TEST_F(FolderEnvironmentTest, AResetWaitsForAnotherCopyOnTheSameFolder) {
    writeText(dir.path() / "prefs.sqlite3", "store");
    // Lives until the end of the test, so run() below meets a folder that is already locked, even
    // though the holder is this same process.
    eng::FolderLock held(dir.path());
    ASSERT_EQ(held.status(), eng::FolderLock::Status::held);
    app::Options o;
    o.dataDir = dir.path();
    o.resetProgress = true;
    o.yes = true;
    // run() comes back with 1 while the lock is still held; it does not block until the lock is
    // free. The checks after it show that no progress was moved.
    EXPECT_EQ(app::run(o), 1);
    EXPECT_EQ(readText(dir.path() / "prefs.sqlite3"), "store");
    EXPECT_TRUE(test::entriesStartingWith(dir.path(), "progress-backup-").empty());
}

} // namespace
