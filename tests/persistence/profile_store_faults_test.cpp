// The profile when its store is locked, holds bad entries, or cannot be read: progress is never replaced
// by the defaults on disk.
#include "persistence/profile.h"

#include "platform/log/log.h"
#include "platform/store/prefs_store.h"
#include "support/other_user.h"
#include "tests/persistence/profile_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>

namespace {

using game::ProFile;
using test::entriesStartingWith;
using test::readBytes;
using test::writeBytes;
using testing::HasSubstr;
using namespace profile_test;

// Edits the database directly, to plant rows that PrefsStore's typed setters would not write. An
// ASSERT here returns from this helper alone, so the calling test carries on after a failure.
void sql(const fs::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
    // The text is copied before SQLite's buffer is freed, and the result is checked after the
    // close, so a failing statement leaves neither the message nor the connection open.
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

void storeCoins(const fs::path& prefs, int coins) {
    eng::PrefsStore store(prefs);
    store.setInt("Tiberlok_2_Ver", 1);
    store.setInt("Ad_iCoins", coins);
    ASSERT_TRUE(store.save());
}

// A launch that could not read the store must not write to it later, even once the lock is gone.
// The numbers tell the sources apart: 429 is on disk, 12 exists in memory alone, and 429 has to
// come back at the end.
TEST_F(ProFileTest, ALockedPreferencesFileIsNeverSavedOver) {
    // SQLite creates a missing database file but not a missing folder.
    fs::create_directories(dataDir());
    storeCoins(prefsFile(), 429);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(prefsFile().c_str(), &holder), SQLITE_OK);
    // Opening a connection takes no lock; this statement does. The transaction changes nothing, so
    // the COMMIT below just releases the file.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    eng::log::Capture log;
    launch(1);
    EXPECT_EQ(ProFile::str_PlayerData, defaultPlayer()) << "plays on in memory";
    ProFile::str_PlayerData.iCoins = 12;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    // The database would accept a write now, so what holds the save back is the profile
    // remembering that its read failed.
    ProFile::SaveProFile(); // still nothing: this launch never read the file
    // Covers the launch and both saves, as the capture began before all three.
    EXPECT_EQ(log.count(prefsFile().string()), 1u) << "said once";
    EXPECT_EQ(log.count("locked"), 1u);

    // Ends the launch that refuses to save. The store is then read on its own first, so a wrong
    // value on disk is not confused with a loading error.
    ProFile::ResetForTest();
    EXPECT_EQ(eng::PrefsStore(prefsFile()).getInt("Ad_iCoins"), 429);
    launch(1);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 429);
}

// Damage is judged entry by entry here: a bad row costs its own field and the file stays in place,
// unlike the binary file, which is given up as a whole.
TEST_F(ProFileTest, BadPreferenceEntriesKeepTheirDefaultsAndTheRestLoads) {
    fs::create_directories(dataDir());
    storeCoins(prefsFile(), 500);
    // Each row is a key, a kind and a value. The kind and the value can disagree with each other
    // or with what the game asks for, and the rows cover both.
    sql(prefsFile(), "INSERT OR REPLACE INTO prefs VALUES ('Ad_dSoundVol', 'float', 'loud'),"
                     " ('Ad_iDiff', 'float', 0.5),"           // a valid entry of the wrong kind
                     " ('Ad_CurLevel', 'int', 'three'),"      // text in a number
                     " ('Ad_sPlayerName', 'string', 7),"      // a number in a text
                     " ('Ad_dMusicVol', 'float', 0.25),"      // a REAL, as floats are stored now
                     " ('Ad_Rezerv_01', 'float', 1098907648)" // today's 32-bit pattern of 16.0
    );
    eng::log::Capture log;
    launch(1);
    auto expected = defaultProFile();
    // Missing keys still load as zero; the defaults stay only where an entry was bad.
    for (const auto& f : game::kOptionIntFields)
        expected.*f.field = 0;
    for (const auto& f : game::kOptionDoubleFields)
        expected.*f.field = 0.0;
    expected.OPTONS_dSoundVol = 1.0;
    expected.OPTONS_dMusicVol = 0.25;
    // The value comes from the Ad_Rezerv_01 row: that key feeds OPTONS_Sensitivity, despite its
    // name.
    expected.OPTONS_Sensitivity = 16.0;
    // Starts from a bare slot and not from defaultPlayer(), because the keys absent from this
    // store do not bring in the first-start values.
    game::structPlayerData slot;
    slot.sPlayerName = "Player_0";
    slot.iCoins = 500;
    slot.iDifficult = 1;
    slot.i_TotalLevelCount = 1;
    expected.strPlayerData = {slot};
    EXPECT_EQ(ProFile::str_ProFileData, expected);
    for (const char* key : {"Ad_dSoundVol", "Ad_iDiff", "Ad_CurLevel", "Ad_sPlayerName"})
        EXPECT_EQ(log.count(key), 1u) << key;
    EXPECT_TRUE(entriesStartingWith(dataDir(), "prefs.sqlite3.corrupt-").empty());

    // The save puts good values over the bad rows, and the reset ends this launch before the file
    // is opened separately.
    ProFile::SaveProFile();
    ProFile::ResetForTest();
    const eng::PrefsStore store(prefsFile());
    // The fallback of -1 would show a missing entry, which a fallback of 1 would hide.
    EXPECT_EQ(store.getFloat("Ad_dSoundVol", -1.f), 1.0f) << "the default replaces the bad entry";
    EXPECT_EQ(store.getInt("Ad_iCoins"), 500);
}

struct UnreadableCase {
    const char* name;
    int saveSystem;
    // Decides what must load: a read-only file still gives its 5000 coins, and one without
    // permission gives the default 0. In both cases saving must leave the file untouched.
    bool readable; // read-only rather than no permission at all
};
void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableProfile : public ProFileTest, public testing::WithParamInterface<UnreadableCase> {};

// The file is prepared with its permissions, used as another user, and then compared byte for
// byte. Failing to read is kept apart from damage, so no corrupt- copy may appear.
TEST_P(UnreadableProfile, IsKeptWhereItIsAndNothingIsSavedOverIt) {
    const auto& c = GetParam();
    const fs::path file = c.saveSystem == 0 ? binaryFile() : prefsFile();
    fs::create_directories(file.parent_path());
    if (c.saveSystem == 0) {
        auto d = defaultProFile();
        d.strPlayerData.at(0).iCoins = 5000;
        writeBytes(file, binaryProfile(d));
    } else {
        storeCoins(file, 5000);
    }
    const auto before = readBytes(file);
    constexpr auto readAndEnter = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;
    // Walks from the file's folder up through dataDir() and its parent, stopping before the folder
    // above that. The other user needs the execute bit on these folders to reach the file, and
    // gets no write bit, so nothing can be created or renamed beside it.
    for (auto dir = file.parent_path(); dir != dataDir().parent_path().parent_path(); dir = dir.parent_path())
        fs::permissions(dir, readAndEnter);
    fs::permissions(file, c.readable ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                                     : fs::perms::none);

    // Permission bits do not stop root, so the check needs a different user. The function reports
    // a problem as text and returns an empty string when all is well.
    EXPECT_TRUE(test::asAnotherUser([&]() -> std::string {
        eng::log::Capture log;
        launch(c.saveSystem);
        const int loaded = ProFile::str_PlayerData.iCoins;
        if (loaded != (c.readable ? 5000 : 0))
            return "loaded " + std::to_string(loaded) + " coins";
        ProFile::str_PlayerData.iCoins = 430;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
        // The second save is there to show that a repeated failure adds no second line about the
        // file.
        ProFile::SaveProFile();
        if (log.count(file.string()) != 1)
            return std::to_string(log.count(file.string())) + " lines about the file, not one";
        return {};
    }));
    // With no permissions at all the owner could not read the file back for the comparison.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(entriesStartingWith(file.parent_path(), file.filename().string() + ".corrupt-").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableProfile,
                         testing::Values(UnreadableCase{"BinaryNoPermission", 0, false},
                                         UnreadableCase{"BinaryReadOnly", 0, true},
                                         UnreadableCase{"PrefsNoPermission", 1, false},
                                         UnreadableCase{"PrefsReadOnly", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One bad value and its repaired result. Both are doubles so that int and double fields share a
// table; a double holds every 32-bit int exactly, so the cast back loses nothing.
struct RangeCase {
    const char* label; // as the log names the field
    std::function<void(game::structProFileData&, double)> set;
    double stored;
    double loaded;
};

class LoadedRanges : public ProFileTest, public testing::WithParamInterface<int> {};

// Every field the game relies on comes back in range from either store, with one log line per repaired
// field, and the repaired profile is what the next save writes.
TEST_P(LoadedRanges, OutOfRangeFieldsAreRepairedLoggedAndSaved) {
    using D = game::structProFileData;
    auto slot = [](D& d) -> game::structPlayerData& { return d.strPlayerData.at(0); };
    auto i32 = [](double v) { return static_cast<std::int32_t>(v); };
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const RangeCase cases[] = {
        {"start speed level", [&](D& d, double v) { slot(d).i_AccelerationLevel = i32(v); }, kMax, 100},
        {"start jump level", [&](D& d, double v) { slot(d).i_JumpLevel = i32(v); }, kMin, 0},
        {"boost level", [&](D& d, double v) { slot(d).i_BoostLevel = i32(v); }, 101, 100},
        {"coins", [&](D& d, double v) { slot(d).iCoins = i32(v); }, -5000, 0},
        {"level index", [&](D& d, double v) { slot(d).i_CurentLevel = i32(v); }, -1, 0},
        {"level number", [&](D& d, double v) { slot(d).i_TotalLevelCount = i32(v); }, -3, 1},
        {"sub-level", [&](D& d, double v) { slot(d).i_CurentSubLevel = i32(v); }, kMax, 0},
        {"difficulty", [&](D& d, double v) { slot(d).iDifficult = i32(v); }, 3, 1},
        {"best score", [&](D& d, double v) { slot(d).iTopScores = i32(v); }, kMin, 0},
        {"vehicles owned", [&](D& d, double v) { slot(d).i_Car = i32(v); }, -1, 0},
        {"level best", [&](D& d, double v) { slot(d).iBonus06 = i32(v); }, -1, 0},
        {"sound volume", [](D& d, double v) { d.OPTONS_dSoundVol = v; }, nan, 1},
        {"music volume", [](D& d, double v) { d.OPTONS_dMusicVol = v; }, inf, 1},
        {"effects volume", [](D& d, double v) { d.OPTONS_dSFXVol = v; }, -0.5, 0},
    };
    const RangeCase edges[] = {
        {"", [&](D& d, double v) { slot(d).i_CurentLevel = i32(v); }, 4, 4},
        {"", [&](D& d, double v) { slot(d).iDifficult = i32(v); }, 2, 2},
        {"", [&](D& d, double v) { slot(d).iTopScores = i32(v); }, kMax, kMax},
        {"", [&](D& d, double v) { slot(d).iBonus10 = i32(v); }, kMax, kMax},
        {"", [](D& d, double v) { d.OPTONS_dMusicVol = v; }, 0, 0},
    };
    const int saveSystem = GetParam();
    auto start = [&] {
        ProFile::ResetForTest();
        ProFile::Configure({dataDir(), saveSystem, 5});
        ProFile::InitProFile();
    };

    start();
    auto stored = defaultProFile();
    for (const auto& c : cases)
        c.set(stored, c.stored);
    // Saving does not check; a build with another cap or a hand-edited file may hold anything.
    ProFile::str_ProFileData = stored;
    ProFile::SaveProFile();

    auto expected = defaultProFile();
    for (const auto& c : cases)
        c.set(expected, c.loaded);
    {
        eng::log::Capture log;
        start();
        EXPECT_EQ(ProFile::str_ProFileData, expected);
        EXPECT_EQ(ProFile::str_PlayerData, expected.strPlayerData.at(0));
        for (const auto& c : cases)
            EXPECT_EQ(log.count(std::string(c.label) + " "), 1u) << c.label;
        EXPECT_EQ(log.lines().size(), std::size(cases));
        ProFile::SaveProFile();
    }
    {
        eng::log::Capture log;
        start();
        EXPECT_EQ(ProFile::str_ProFileData, expected) << "the repaired values were saved";
        EXPECT_TRUE(log.lines().empty());
    }

    auto edge = defaultProFile();
    for (const auto& c : edges)
        c.set(edge, c.stored);
    ProFile::str_ProFileData = edge;
    ProFile::SaveProFile();
    eng::log::Capture log;
    start();
    EXPECT_EQ(ProFile::str_ProFileData, edge) << "values at the ends of their ranges stay";
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(SaveSystems, LoadedRanges, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "BinaryFile" : "PrefsStore"; });

// A level index or a vehicle that a shorter content folder cannot hold is played as its first, and
// saves without progress keep the stored value (back on the full content, the player has it again);
// once play changes the field, the new value is saved.
class HeldForPlay : public ProFileTest, public testing::WithParamInterface<int> {};

TEST_P(HeldForPlay, SavesKeepTheStoredValueUntilPlayChangesIt) {
    auto start = [&](int levels) {
        ProFile::ResetForTest();
        ProFile::Configure({dataDir(), GetParam(), levels});
        ProFile::InitProFile();
    };
    start(5);
    ProFile::str_PlayerData.i_CurentLevel = 3;
    ProFile::str_PlayerData.i_Car = 2;
    ProFile::str_PlayerData.i_SelectCar = 2;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();

    start(2); // a content folder with two levels and two vehicles
    EXPECT_EQ(ProFile::str_PlayerData.i_CurentLevel, 0) << "played as the first level";
    ProFile::PlayAs(&game::structPlayerData::i_SelectCar, 0);
    EXPECT_EQ(ProFile::str_PlayerData.i_SelectCar, 0);
    ProFile::str_PlayerData.iCoins = 77; // an option or a purchase: a save without level progress
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();

    start(5);
    EXPECT_EQ(ProFile::str_PlayerData.i_CurentLevel, 3) << "kept as stored";
    EXPECT_EQ(ProFile::str_PlayerData.i_SelectCar, 2);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 77) << "the rest was saved";

    start(2);
    ProFile::str_PlayerData.i_CurentLevel = 1; // a level won here
    ProFile::PlayAs(&game::structPlayerData::i_SelectCar, 0);
    ProFile::str_PlayerData.i_SelectCar = 1; // a vehicle chosen here
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    start(5);
    EXPECT_EQ(ProFile::str_PlayerData.i_CurentLevel, 1) << "progress made here is saved";
    EXPECT_EQ(ProFile::str_PlayerData.i_SelectCar, 1);
}

INSTANTIATE_TEST_SUITE_P(SaveSystems, HeldForPlay, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "BinaryFile" : "PrefsStore"; });

} // namespace
