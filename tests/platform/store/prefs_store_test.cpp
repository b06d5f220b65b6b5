/*
 * Checks that typed preferences kept in a SQLite file come back exactly, and that a bad or
 * unreachable file never costs the data in it. Each test gets its own temporary folder, prepares
 * the path through a store or with raw SQL, opens a store on it, then compares values, captured
 * log lines and often the bytes on disk. Two outcomes are kept apart: damaged content is moved
 * aside and the store starts empty, while a file that is locked, barred by permissions, or really
 * a FIFO or device stays in place and the store refuses to save. Opening already logs, so a
 * capture has to start before the store is constructed.
 */
#include "platform/store/prefs_store.h"

#include "platform/log/log.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <bit>
#include <chrono>
#include <climits>
#include <limits>

namespace {

using test::entriesStartingWith;
using test::readBytes;
using test::writeBytes;
using test::writeText;
using testing::HasSubstr;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class PrefsStoreTest : public testing::Test {
protected:
    fs::path file() const { return dir.path() / "prefs.sqlite3"; }

    // Runs SQL on the file directly, as another program (or an old build) would have left it.
    void rawSql(const char* sql) const {
        // A failed ASSERT in this helper returns from the helper only; the calling test is marked
        // as failed but runs on.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        // SQLite owns the message, so its text is copied before sqlite3_free. The connection is
        // closed before the result is asserted, because a failing ASSERT returns at once and would
        // leave the file open for the rest of the test.
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }

    test::TempDir dir;
};

TEST_F(PrefsStoreTest, ValuesSurviveReopeningBitForBit) {
    // Both ends of the 32-bit range are here, so a detour through a narrower or unsigned type
    // would show.
    const std::vector<int> ints{INT32_MIN, -1, 0, 768, INT32_MAX};
    // Values that an ordinary comparison or a decimal round trip would blur: -0.0f equals 0.0f, a
    // NaN does not equal even itself, and denorm_min is easily flushed to zero. That is why they
    // are compared as bit patterns further down.
    const std::vector<float> floats{1.333f,
                                    -0.0f,
                                    0.1f,
                                    std::numeric_limits<float>::denorm_min(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::bit_cast<float>(0x7FC01234u)}; // a NaN with a payload
    // The last string needs its explicit length of 10 (3 + 1 + 6 characters); built from the
    // literal alone it would stop at the nul and the test would only cover "nul".
    const std::vector<std::string> strings{"", "Player_0", "Zo\xC3\xAB \xE2\x98\x83", "it's \"quoted\"",
                                           std::string("nul\0inside", 10)};
    {
        // The inner scope destroys the writing store first, so what is read afterwards can only
        // have come from the file.
        eng::PrefsStore store(file());
        EXPECT_FALSE(store.existed());
        for (std::size_t i = 0; i < ints.size(); ++i)
            store.setInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            store.setFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < strings.size(); ++i)
            store.setString("s" + std::to_string(i), strings[i]);
        ASSERT_TRUE(store.save());
    }
    eng::PrefsStore reopened(file());
    EXPECT_TRUE(reopened.existed());
    // 5 ints, 6 floats and 5 strings make 16 entries; the i, f and s prefixes keep the keys of the
    // three loops from overwriting one another.
    EXPECT_EQ(reopened.size(), ints.size() + floats.size() + strings.size());
    // The fallbacks 12345, 9.f and "fallback" are not among the stored values, so a lost key
    // cannot pass as a good one.
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(reopened.getInt("i" + std::to_string(i), 12345), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(reopened.getFloat("f" + std::to_string(i), 9.f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << i;
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(reopened.getString("s" + std::to_string(i), "fallback"), strings[i]);
}

// A link where SQLite keeps its journal, dangling or to a file: it is moved aside with a line naming
// it, the store loads and saves as before, and what the link pointed at is left alone.
TEST_F(PrefsStoreTest, ALinkedJournalIsMovedAsideAndNamed) {
    {
        eng::PrefsStore store(file());
        store.setInt("coins", 921);
        ASSERT_TRUE(store.save());
    }
    const fs::path journal = dir.path() / "prefs.sqlite3-journal";
    const fs::path other = dir.path() / "notes.txt";
    writeText(other, "not a journal");
    // The first target is dangling, since nothing creates the "unmounted" folder; the second is an
    // existing file that SQLite would write to if it followed the link.
    for (const fs::path& target : {dir.path() / "unmounted" / "journal", other}) {
        SCOPED_TRACE(target);
        fs::create_symlink(target, journal);
        // The capture is made anew for each target, so the count of one line below applies to this
        // round alone.
        eng::log::Capture log;
        eng::PrefsStore store(file());
        EXPECT_EQ(store.getInt("coins", 0), 921);
        store.setInt("coins", 922);
        EXPECT_TRUE(store.save());
        EXPECT_EQ(log.count("prefs.sqlite3-journal is a link, which SQLite never makes; moved it to"), 1u);
        EXPECT_FALSE(fs::is_symlink(journal));
        // Clears the name for the next round. fs::remove on a link deletes the link and not its
        // target, so notes.txt is still there to be compared.
        for (const auto& aside : entriesStartingWith(dir.path(), "prefs.sqlite3-journal.corrupt-"))
            fs::remove(aside);
        EXPECT_EQ(test::readText(other), "not a journal");
        eng::PrefsStore reopened(file());
        EXPECT_EQ(reopened.getInt("coins", 0), 922);
        // Puts back 921, which the next round expects to find when it opens the file.
        reopened.setInt("coins", 921);
        ASSERT_TRUE(reopened.save());
    }
}

// Reading never converts between kinds: the key "float" holds 2.5, and asking for it as an int
// gives the fallback -3, not 2.
TEST_F(PrefsStoreTest, AnotherKindOrAMissingKeyGivesTheFallback) {
    {
        eng::PrefsStore store(file());
        store.setInt("int", 7);
        store.setFloat("float", 2.5f);
        store.setString("string", "text");
        // Setting a key again under another kind replaces the entry, so after the reload "changes"
        // answers as a string and its int 5 is gone.
        store.setInt("changes", 5);
        store.setString("changes", "now a string"); // the latest kind wins
        ASSERT_TRUE(store.save());
    }
    const eng::PrefsStore store(file());
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"int", 7, -1.f, "fb"},       {"float", -3, 2.5f, "fb"},
        {"string", -3, -1.f, "text"}, {"changes", -3, -1.f, "now a string"},
        {"missing", -3, -1.f, "fb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // hasKey ignores the kind: it is true for "string" even though getInt and getFloat both
        // fall back there.
        EXPECT_EQ(store.hasKey(c.key), std::string(c.key) != "missing");
        EXPECT_EQ(store.getInt(c.key, -3), c.asInt);
        EXPECT_EQ(store.getFloat(c.key, -1.f), c.asFloat);
        EXPECT_EQ(store.getString(c.key, "fb"), c.asString);
    }
}

TEST_F(PrefsStoreTest, MissingFileIsAnEmptyStoreAndSaveCreatesTheFolder) {
    // Neither "a" nor "b" exists yet, so save has to create two levels of folders before the file.
    const auto nested = dir.path() / "a" / "b" / "prefs.sqlite3";
    eng::log::Capture log;
    eng::PrefsStore store(nested);
    EXPECT_FALSE(store.existed());
    EXPECT_FALSE(store.hasKey("anything"));
    EXPECT_FALSE(fs::exists(dir.path() / "a")) << "opening alone must not create anything";
    store.setInt("k", 1);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(eng::PrefsStore(nested).getInt("k"), 1);
    // The capture spans the opening, the save and the second opening: a file that is not there yet
    // is a normal first start and not worth a line.
    EXPECT_TRUE(log.lines().empty());
}

// The order matters: damageName uses these values as indexes into its list of names.
enum class Damage { notADatabase, brokenPages, wrongTable, folder };

class DamagedPrefs : public PrefsStoreTest, public testing::WithParamInterface<Damage> {
protected:
    // Leaves an unusable file (or folder) where the store lives.
    void damage(Damage kind) {
        switch (kind) {
        case Damage::notADatabase:
            // A SQLite file starts with a fixed signature, which this text lacks, so it is turned
            // down as soon as the header is read.
            writeText(file(), "this is a text file that someone saved over the preferences");
            break;
        case Damage::brokenPages: {
            {
                // Starts from a real database that holds "k", so the test can tell that nothing of
                // the old content is picked up after the damage.
                eng::PrefsStore store(file());
                store.setInt("k", 1);
                ASSERT_TRUE(store.save());
            }
            auto bytes = readBytes(file());
            // Guarantees that the fill below, which ends at offset 4096, stays inside the buffer.
            ASSERT_GT(bytes.size(), 4096u);
            // The first 100 bytes are SQLite's file header and are left intact, so the file still
            // passes for a database and the damage only shows when the schema is read.
            std::fill(bytes.begin() + 100, bytes.begin() + 4096, 0xFF); // the schema page
            writeBytes(file(), bytes);
            break;
        }
        case Damage::wrongTable:
            // A sound database with a table of the expected name but other columns: SQLite has no
            // complaint here, so the store must notice the mismatch itself.
            rawSql("CREATE TABLE prefs (name TEXT, number INTEGER); INSERT INTO prefs VALUES ('k', 1);");
            break;
        case Damage::folder:
            fs::create_directory(file());
            break;
        }
    }
};

TEST_P(DamagedPrefs, IsMovedAsideWithOneLogLineAndTheStoreStartsEmpty) {
    damage(GetParam());
    // Both facts are taken before the store is opened, because opening moves the damaged item away
    // and leaves nothing at this path.
    const bool isFolder = fs::is_directory(file());
    const auto original = isFolder ? Bytes{} : readBytes(file());

    eng::log::Capture log;
    eng::PrefsStore store(file());
    EXPECT_FALSE(store.existed());
    EXPECT_FALSE(store.hasKey("k"));

    const auto moved = entriesStartingWith(dir.path(), "prefs.sqlite3.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    if (!isFolder) {
        EXPECT_EQ(readBytes(moved.front()), original) << "the damaged copy must be kept as it was";
    }
    // The path is free again after opening, and no new database appears there until the save
    // below.
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(log.count(file().string()), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines().front(), HasSubstr(moved.front().string()));

    store.setInt("fresh", 3);
    ASSERT_TRUE(store.save());
    eng::PrefsStore reopened(file());
    EXPECT_TRUE(reopened.existed());
    EXPECT_EQ(reopened.getInt("fresh"), 3);
    // Still the one line from the first opening: saving to the freed path and reopening it are
    // ordinary operations and add nothing.
    EXPECT_EQ(log.lines().size(), 1u);
}

std::string damageName(const testing::TestParamInfo<Damage>& info) {
    // Picked by enum value, so the list follows the order of Damage: wrongTable is 2 and gives
    // "WrongTable". GoogleTest accepts only letters, digits and underscores in these names, and
    // they must be unique.
    static const char* const names[] = {"NotADatabase", "BrokenPages", "WrongTable", "Folder"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedPrefs,
                         testing::Values(Damage::notADatabase, Damage::brokenPages, Damage::wrongTable,
                                         Damage::folder),
                         damageName);

// The value column has no declared type on purpose of the cases below: SQLite then keeps each
// value as it was given. In a TEXT column the 12 of "number in a string" would be turned into text
// and no longer be a bad entry.
constexpr const char* kTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL);";

TEST_F(PrefsStoreTest, ABadEntryIsLeftOutAndEveryGoodOneLoads) {
    struct Case {
        const char* name;
        const char* row; // the bad entry, key 'bad'
    };
    // Each row breaks one rule of its kind. 4294967296 is 2^32 and does not fit an int, 1e300 is a
    // valid double but far above the largest float of about 3.4e38, and -1 cannot be a float's bit
    // pattern, which is unsigned.
    const Case cases[] = {
        {"text in an int", "('bad', 'int', 'not a number')"},
        {"int beyond 32 bits", "('bad', 'int', 4294967296)"},
        {"real in an int", "('bad', 'int', 2.5)"},
        {"float beyond float range", "('bad', 'float', 1e300)"},
        {"negative float pattern", "('bad', 'float', -1)"},
        {"text in a float", "('bad', 'float', 'x')"},
        {"number in a string", "('bad', 'string', 12)"},
        {"unknown kind", "('bad', 'blob', x'00')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new file; in the first round there is nothing to remove, which
        // fs::remove does not treat as an error.
        fs::remove(file());
        rawSql((std::string(kTable) + "INSERT INTO prefs VALUES ('coins', 'int', 500), " + c.row +
                ", ('name', 'string', 'Ann');")
                   .c_str());
        const auto before = readBytes(file());
        {
            eng::log::Capture log;
            eng::PrefsStore store(file());
            EXPECT_TRUE(store.existed());
            EXPECT_TRUE(store.canSave());
            EXPECT_EQ(store.getInt("coins"), 500);
            EXPECT_EQ(store.getString("name"), "Ann");
            // The bad entry is not forgotten: its key stays known with the kind invalid, while
            // each getter answers with the fallback as for a missing key.
            EXPECT_TRUE(store.hasKey("bad"));
            EXPECT_EQ(store.kindOf("bad"), eng::PrefsStore::Kind::invalid);
            EXPECT_EQ(store.getInt("bad", -9), -9);
            EXPECT_EQ(store.getFloat("bad", -9.f), -9.f);
            EXPECT_EQ(store.getString("bad", "fb"), "fb");
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_THAT(log.lines().front(), HasSubstr("'bad'"));
        }
        // Compared after the scope has ended, so this also shows that destroying the store writes
        // nothing.
        EXPECT_EQ(readBytes(file()), before) << "loading alone changes nothing";
        EXPECT_TRUE(entriesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").empty());
    }
}

TEST_F(PrefsStoreTest, FloatsAreStoredAsRealAndOldBitPatternsStillLoad) {
    {
        eng::PrefsStore store(file());
        // A double holds any float exactly, so 0.1f can be stored as a REAL and still come back as
        // the same float.
        store.setFloat("volume", 0.1f);
        // SQLite turns a NaN into NULL, so this one has to be stored as its 32-bit pattern, the
        // integer 2143294004.
        store.setFloat("nan", std::bit_cast<float>(0x7FC01234u));
        ASSERT_TRUE(store.save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // Asks SQLite for the storage type of the value itself, which the store's getters do not
    // reveal. SQLITE_STATIC means the key is not copied and must outlive the statement, and the
    // column text is copied into a string because sqlite3_finalize invalidates it.
    auto typeOf = [&](const char* key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(value) FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        std::string type = sqlite3_step(stmt) == SQLITE_ROW
                               ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                               : "";
        sqlite3_finalize(stmt);
        return type;
    };
    EXPECT_EQ(typeOf("volume"), "real");
    EXPECT_EQ(typeOf("nan"), "integer") << "SQLite keeps no NaN in a REAL";
    sqlite3_close(db);

    // As older builds wrote every float: its 32-bit pattern.
    rawSql(("INSERT INTO prefs VALUES ('old', 'float', " +
            std::to_string(std::bit_cast<std::uint32_t>(1.333f)) + ")")
               .c_str());
    const eng::PrefsStore store(file());
    EXPECT_EQ(store.getFloat("old"), 1.333f);
    EXPECT_EQ(store.getFloat("volume"), 0.1f);
}

TEST_F(PrefsStoreTest, ALockedFileIsWaitedForThenLeftAloneAndNothingIsSavedOverIt) {
    rawSql((std::string(kTable) + "INSERT INTO prefs VALUES ('coins', 'int', 429);").c_str());
    const auto before = readBytes(file());
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    // An exclusive transaction on a second connection keeps other connections from reading as well
    // as writing, which is what a store meets when another program is in the middle of a write.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    eng::log::Capture log;
    const auto start = std::chrono::steady_clock::now();
    // The second argument limits the wait for the lock, in milliseconds; the clock is started
    // before the constructor because the waiting happens inside it.
    eng::PrefsStore store(file(), 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200))
        << "the lock is waited for";
    EXPECT_FALSE(store.canSave());
    EXPECT_FALSE(store.hasKey("coins"));
    store.setInt("coins", 0);
    // The lock is released before the saves, so their failure comes from the store having never
    // read the file, not from the lock. Saving now would replace 429 with the 0 set above.
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    ASSERT_EQ(log.lines().size(), 1u) << "said once";
    EXPECT_THAT(log.lines().front(), HasSubstr("cannot be read"));
    EXPECT_THAT(log.lines().front(), HasSubstr("locked"));

    EXPECT_EQ(readBytes(file()), before);
    // A lock is no damage, so the file must not be moved aside, and a newly opened store reads it
    // as usual.
    EXPECT_TRUE(entriesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").empty());
    EXPECT_EQ(eng::PrefsStore(file()).getInt("coins"), 429);
}

// Modes the other user meets: no permission at all, or a file and folder it may read but not write.
// A FIFO where the database should be (SQLite would wait on it for ever) or a link to a device: one
// line, nothing waits, and nothing is saved over it.
TEST_F(PrefsStoreTest, APathThatIsNotAPlainFileIsRefusedWithoutWaiting) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/null");
        // In the second round this removes the FIFO of the first one, as the path must be free for
        // the link.
        fs::remove(file());
        if (fifo)
            ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
        else
            fs::create_symlink("/dev/null", file());
        eng::log::Capture log;
        eng::PrefsStore store(file());
        EXPECT_FALSE(store.canSave());
        EXPECT_EQ(log.count("it is not a plain file"), 1u);
        store.setInt("coins", 430);
        EXPECT_FALSE(store.save());
        // symlink_status examines the path itself without following a link, so the FIFO has to be
        // still in place after the refused save.
        EXPECT_EQ(fifo, fs::is_fifo(fs::symlink_status(file())));
    }
}

TEST_F(PrefsStoreTest, AFileThatCannotBeReadOrWrittenIsKeptAndNothingIsSavedOverIt) {
    struct Case {
        const char* name;
        fs::perms fileMode;
        bool readable;
    };
    const Case cases[] = {
        {"no permission", fs::perms::none, false},
        {"read-only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder must be writable again before the old file can be removed and a new one
        // created.
        fs::permissions(dir.path(), fs::perms::owner_all);
        fs::remove(file());
        rawSql((std::string(kTable) + "INSERT INTO prefs VALUES ('coins', 'int', 5000);").c_str());
        // Read while the owner still has permission, because the first case takes away all access.
        const auto before = readBytes(file());
        fs::permissions(file(), c.fileMode);
        // The folder is readable but not writable, so no journal or temporary file can appear either.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        // The checks run under another user, since the owner or root could get past the modes.
        // They report through the returned text: an empty string means that all of them held.
        EXPECT_TRUE(test::asAnotherUser([&]() -> std::string {
            eng::log::Capture log;
            eng::PrefsStore store(file());
            if (store.canSave())
                return "the store would save over the file";
            // A read-only file still loads its values, so "coins" is known there; without read
            // permission the store stays empty. Neither case may save.
            if (store.hasKey("coins") != c.readable)
                return "coins loaded: " + std::to_string(store.hasKey("coins"));
            store.setInt("coins", 430);
            if (store.save())
                return "saved";
            if (log.lines().size() != 1)
                return std::to_string(log.lines().size()) + " log lines";
            return {};
        }));
        // Access is given back so that the bytes can be compared here and the folder can be
        // emptied later.
        fs::permissions(dir.path(), fs::perms::owner_all);
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readBytes(file()), before);
        EXPECT_TRUE(entriesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").empty());
    }
}

TEST_F(PrefsStoreTest, FailingSavesAreLoggedOnceAndTheDataIsWrittenLater) {
    // A plain file where the folder should be: no permission tricks, which root would ignore.
    const auto blocker = dir.path() / "blocker";
    const auto target = blocker / "data" / "prefs.sqlite3";
    writeText(blocker, "in the way");

    eng::log::Capture log;
    eng::PrefsStore store(target);
    store.setInt("coins", 5);
    store.setString("name", "Ann");
    // The value changes after each failed save, to 5, 6 and then 7, so the successful save later
    // has to write the latest state and not the one from the first attempt.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(store.save());
        store.setInt("coins", 5 + i);
    }
    EXPECT_EQ(log.count(blocker.string()), 1u) << "one report for a run of failures";

    fs::remove(blocker);
    // With the plain file gone, the same store object can save, creating "blocker" as a folder
    // this time: a failed save neither drops its entries nor blocks later attempts.
    ASSERT_TRUE(store.save());
    {
        const eng::PrefsStore reopened(target);
        EXPECT_EQ(reopened.getInt("coins"), 7);
        EXPECT_EQ(reopened.getString("name"), "Ann");
    }

    // After a success, a new failure is news again.
    fs::remove_all(blocker);
    writeText(blocker, "in the way again");
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    const auto errors = std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
        return line.find("cannot") != std::string::npos && line.find(blocker.string()) != std::string::npos;
    });
    // One line for each run of failures: the three failed saves at the start gave the first, and
    // the two after the successful save gave the second.
    EXPECT_EQ(errors, 2);
}

} // namespace
