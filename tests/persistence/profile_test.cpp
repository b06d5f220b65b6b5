#include "persistence/profile.h"

#include "platform/log/log.h"
#include "platform/store/prefs_store.h"
#include "tests/persistence/profile_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

using game::ProFile;
using game::structPlayerData;
using game::structProFileData;
using testing::HasSubstr;
using namespace profile_test;

// The entry whose presence, whatever its number, says that the store has been seeded. It belongs
// to no field, so it is kept out of kKeys and counted separately.
constexpr const char* kMarker = "Tiberlok_2_Ver";

// Compares every row's stored entry with the field it belongs to in `d` (slot 0 for a slot's fields).
void expectStoreHolds(const eng::PrefsStore& store, const structProFileData& d) {
    ASSERT_EQ(store.size(), std::size(kStoredFields) + 1) << "the marker and the 61 entries, nothing else";
    for (const auto& row : kStoredFields) {
        SCOPED_TRACE(row.key);
        ASSERT_TRUE(store.hasKey(row.key));
        visitField(d, 0, row, [&](const auto& value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::int32_t>)
                EXPECT_EQ(store.getInt(row.key, -777), value);
            else if constexpr (std::is_same_v<V, double>)
                EXPECT_EQ(store.getFloat(row.key, -777.f), static_cast<float>(value));
            else
                EXPECT_EQ(store.getString(row.key, "<wrong kind>"), value);
        });
    }
}

// The code's rows as (field, key), in store order: the options, the slot name, the slot ints.
std::vector<std::pair<Target, std::string_view>> codeRows() {
    std::vector<std::pair<Target, std::string_view>> rows;
    for (const auto& row : game::kOptionIntFields)
        rows.emplace_back(row.field, row.prefsKey);
    for (const auto& row : game::kOptionDoubleFields)
        rows.emplace_back(row.field, row.prefsKey);
    rows.emplace_back(&structPlayerData::sPlayerName, game::kPlayerNamePrefsKey);
    for (const auto& row : game::kPlayerIntFields)
        rows.emplace_back(row.field, row.prefsKey);
    return rows;
}

const StoredField* writtenOut(const Target& field) {
    const auto found = std::ranges::find(kStoredFields, field, &StoredField::target);
    return found == std::end(kStoredFields) ? nullptr : found;
}

TEST(ProFileFields, EveryFieldKeepsItsStoredKeyAndPlace) {
    const auto rows = codeRows();
    std::set<const StoredField*> seen;
    for (const auto& [field, key] : rows) {
        const StoredField* stored = writtenOut(field);
        ASSERT_NE(stored, nullptr) << "the field stored under " << key << " is missing from kStoredFields";
        EXPECT_EQ(key, stored->key) << stored->name << " must stay stored under " << stored->key;
        EXPECT_TRUE(seen.insert(stored).second) << stored->name << " has two rows";
    }
    EXPECT_EQ(seen.size(), std::size(kStoredFields)) << "a stored field has lost its row";
    ASSERT_EQ(rows.size(), std::size(kStoredFields));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].first, kStoredFields[i].target)
            << "row " << i << " in store order holds " << kStoredFields[i].name;
}

TEST(ProFileFields, NoTwoFieldsShareAKey) {
    std::map<std::string_view, std::string_view> owners{{kMarker, "the seeded marker"}};
    for (const auto& [field, key] : codeRows()) {
        const StoredField* stored = writtenOut(field);
        const std::string_view name = stored ? stored->name : "a field missing from kStoredFields";
        const auto [owner, fresh] = owners.emplace(key, name);
        EXPECT_TRUE(fresh) << name << " and " << owner->second << " share the key " << key;
    }
}

// Both rounds share one data folder, yet the second is a first start too, because system 0 leaves
// no preferences file behind for system 1 to find.
TEST_F(ProFileTest, FirstStartGivesTheDefaultsInEitherStore) {
    for (int saveSystem : {0, 1}) {
        SCOPED_TRACE(saveSystem);
        launch(saveSystem);
        EXPECT_EQ(ProFile::str_PlayerData, defaultPlayer());
        EXPECT_EQ(ProFile::str_ResetPlayerData, defaultPlayer());
        EXPECT_EQ(ProFile::str_ProFileData, defaultProFile());
        // The widened float, not 4/3.
        EXPECT_EQ(ProFile::str_ProFileData.OPTONS_dAspectRatio, static_cast<double>(1.333f));
    }
}

// Seeding has to reach the disk during the launch itself, as the test never calls SaveProFile. The
// file is then opened by a separate store, so the check does not rest on values still held in
// memory.
TEST_F(ProFileTest, FirstStartSeedsEveryKeyWithTheDefaults) {
    launch(1);
    game::ProFile::ResetForTest();
    const eng::PrefsStore store(prefsFile());
    EXPECT_EQ(store.getInt(kMarker, -1), 1);
    expectStoreHolds(store, defaultProFile());

    // The values players and support staff know, spelled out.
    EXPECT_EQ(store.getInt("Ad_iScrWidth"), 1);
    EXPECT_EQ(store.getInt("Ad_iScrHeight"), 768);
    EXPECT_EQ(store.getFloat("Ad_Rezerv_01"), 18.0f);
    EXPECT_EQ(store.getFloat("Ad_dSoundVol"), 1.0f);
    EXPECT_EQ(store.getFloat("Ad_dAspectRatio"), 1.333f);
    EXPECT_EQ(store.getInt("Ad_iDiff"), 1);
    EXPECT_EQ(store.getInt("Ad_CurLevel"), 1);
    EXPECT_EQ(store.getInt("Ad_Reserv_03"), 4);
    EXPECT_EQ(store.getInt("Ad_Reserv_06"), 1);
    EXPECT_EQ(store.getInt("Ad_iShowHelp"), 1);
    EXPECT_EQ(store.getString("Ad_sPlayerName"), "Player_0");
}

// Checks the two directions separately. If only a round trip were tested, two keys swapped in both
// saving and loading would cancel out; comparing the file with kKeys in between reveals them.
TEST_F(ProFileTest, EveryKeyIsWrittenFromAndReadIntoItsOwnField) {
    launch(1);
    const auto saved = distinctProFile(false);
    // Assigning the whole profile fills the slot directly, so SaveCurentPlayer is not needed
    // before the save.
    ProFile::str_ProFileData = saved;
    ProFile::SaveProFile();
    ProFile::ResetForTest();
    expectStoreHolds(eng::PrefsStore(prefsFile()), saved);

    const auto stored = distinctProFile(true);
    {
        // Replaces the saved 1002 with a current player inside the slots, so that loading has
        // nothing to correct and the result can be compared whole. The inner scope closes this
        // store before the launch opens the same file.
        eng::PrefsStore store(prefsFile());
        store.setInt(kMarker, 1);
        store.setInt("Ad_iCurentPlayer", 0);
        ASSERT_TRUE(store.save());
    }
    launch(1);
    EXPECT_EQ(ProFile::str_ProFileData, stored);
    EXPECT_EQ(ProFile::str_PlayerData, stored.strPlayerData.at(0));
}

// A store as earlier builds left it, written key by key from the table above rather than by the code.
TEST_F(ProFileTest, StoreWrittenByEarlierBuildsLoadsIntoEveryField) {
    const auto stored = distinctProFile(true);
    {
        eng::PrefsStore store(prefsFile());
        store.setInt(kMarker, 1);
        for (const auto& row : kStoredFields)
            visitField(stored, 0, row, [&](const auto& value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::int32_t>)
                    store.setInt(row.key, value);
                else if constexpr (std::is_same_v<V, double>)
                    store.setFloat(row.key, static_cast<float>(value));
                else
                    store.setString(row.key, value);
            });
        ASSERT_TRUE(store.save());
    }
    launch(1);
    const auto& loaded = ProFile::str_ProFileData;
    ASSERT_EQ(loaded.strPlayerData.size(), 1u);
    for (const auto& row : kStoredFields)
        EXPECT_EQ(fieldText(loaded, row), fieldText(stored, row)) << row.name << " from " << row.key;
    EXPECT_EQ(loaded, stored) << "and nothing else changed";
    EXPECT_EQ(ProFile::str_PlayerData, stored.strPlayerData.at(0));
}

// An unreadable preferences file must not stop the game: it starts as on a first launch, names the
// file once in the log and leaves exactly one entry with the "corrupt-" name in the folder. The
// new store has to be complete, marker included, or the next launch would read zeros or seed
// again.
TEST_F(ProFileTest, DamagedPrefsAreReplacedBySeededDefaults) {
    // The fixture only names the data folder and does not create it, so it has to exist before a
    // plain write into it.
    fs::create_directories(dataDir());
    test::writeText(prefsFile(), "not a database at all, just text where the preferences were");

    // The capture must exist before the launch, since the message is logged while the profile
    // initialises.
    eng::log::Capture log;
    launch(1);
    EXPECT_EQ(ProFile::str_ProFileData, defaultProFile());
    EXPECT_EQ(ProFile::str_PlayerData, defaultPlayer());
    EXPECT_EQ(log.count(prefsFile().string()), 1u);
    EXPECT_EQ(test::entriesStartingWith(dataDir(), "prefs.sqlite3.corrupt-").size(), 1u);

    ProFile::ResetForTest();
    const eng::PrefsStore store(prefsFile());
    EXPECT_EQ(store.getInt(kMarker, -1), 1);
    expectStoreHolds(store, defaultProFile());
}

// Looks for a test of the marker's value where its presence is meant. Treating 0 as unseeded would
// write the defaults over the 77 coins and grow the store from 2 entries to 62.
TEST_F(ProFileTest, MarkerOfZeroStillCountsAsSeeded) {
    {
        eng::PrefsStore store(prefsFile());
        store.setInt(kMarker, 0);
        store.setInt("Ad_iCoins", 77);
        ASSERT_TRUE(store.save());
    }
    launch(1);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 77);
    ProFile::ResetForTest();
    const eng::PrefsStore store(prefsFile());
    EXPECT_EQ(store.getInt(kMarker, -1), 0) << "a seeded store is not seeded again";
    EXPECT_EQ(store.size(), 2u);
}

TEST_F(ProFileTest, MissingDataKeysLoadAsZero) {
    {
        eng::PrefsStore store(prefsFile());
        store.setInt(kMarker, 1);
        store.setInt("Ad_iCoins", 5);
        store.setFloat("Ad_dMusicVol", 0.5f);
        ASSERT_TRUE(store.save());
    }
    launch(1);
    structProFileData expected; // all zero, empty name
    expected.OPTONS_dMusicVol = 0.5;
    structPlayerData slot;
    slot.iCoins = 5;
    expected.strPlayerData = {slot};
    EXPECT_EQ(ProFile::str_ProFileData, expected);
    EXPECT_EQ(ProFile::str_PlayerData, slot);
}

// The store keeps floats, so a double survives only if it is a float value already. For example
// 0.1 is saved as the nearest float and returns as about 0.100000001490116, which is why the
// expected values take the same detour through float.
TEST_F(ProFileTest, OptionsComeBackAsTheNearestFloat) {
    struct Case {
        double saved;
        double loaded;
    };
    const Case cases[] = {
        {1.3329999446868896, 1.3329999446868896}, // the default is a float already
        {16.0 / 9.0, static_cast<double>(static_cast<float>(16.0 / 9.0))},
        {0.1, static_cast<double>(0.1f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        launch(1);
        ProFile::str_ProFileData.OPTONS_dAspectRatio = c.saved;
        ProFile::str_ProFileData.OPTONS_Rezerv_04 = c.saved;
        ProFile::SaveProFile();
        launch(1);
        EXPECT_EQ(ProFile::str_ProFileData.OPTONS_dAspectRatio, c.loaded);
        EXPECT_EQ(ProFile::str_ProFileData.OPTONS_Rezerv_04, c.loaded);
    }
}

// Follows one value through its three places. After both saves the coins are 50 in the working
// copy, the slot and the store; ResetProFile changes the slot alone, LoadCurentPlayer then carries
// the defaults into the working copy, and the store keeps 50 because nothing saved again.
TEST_F(ProFileTest, ResetPutsDefaultsInTheSlotOnly) {
    launch(1);
    ProFile::str_PlayerData.iCoins = 50;
    ProFile::str_PlayerData.sPlayerName = "Ann";
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();

    ProFile::ResetProFile();
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 50) << "the working copy is left alone";
    EXPECT_EQ(ProFile::str_ProFileData.strPlayerData.at(0), defaultPlayer());
    ProFile::LoadCurentPlayer();
    EXPECT_EQ(ProFile::str_PlayerData, defaultPlayer());

    ProFile::ResetForTest();
    EXPECT_EQ(eng::PrefsStore(prefsFile()).getInt("Ad_iCoins"), 50) << "the store is left alone";
}

// Skipping SaveCurentPlayer loses the change: the first save writes a slot that still has 0 coins,
// and the relaunch reads 0. With the copy made first, the same 500 survives.
TEST_F(ProFileTest, SaveWritesTheSlotsNotTheWorkingCopy) {
    for (int saveSystem : {0, 1}) {
        SCOPED_TRACE(saveSystem);
        launch(saveSystem);
        ProFile::str_PlayerData.iCoins = 500;
        ProFile::SaveProFile();
        launch(saveSystem);
        EXPECT_EQ(ProFile::str_PlayerData.iCoins, 0);

        ProFile::str_PlayerData.iCoins = 500;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
        launch(saveSystem);
        EXPECT_EQ(ProFile::str_PlayerData.iCoins, 500);
    }
}

TEST_F(ProFileTest, SaveSystemDecidesWhichFilesExist) {
    struct Case {
        int saveSystem;
        std::string gameName;
        std::vector<std::string> files; // in the data folder after a launch and a save
    };
    const Case cases[] = {
        {0, "/Wendagrove_01", {"Wendagrove_01"}},
        {1, "", {"prefs.sqlite3"}},
        {2, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveSystem);
        // Clears what the previous case left, since the list of files must show this save system's
        // work alone.
        fs::remove_all(dataDir());
        launch(c.saveSystem);
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
        EXPECT_EQ(ProFile::sGameName, c.gameName);
        EXPECT_EQ(ProFile::sCurentDirectory, c.gameName.empty() ? "" : dataDir().string() + c.gameName);
        std::vector<std::string> found;
        // An unknown save system creates no folder, and directory_iterator throws on a missing
        // one. The listing does not descend into folders, so system 0 shows its folder name and
        // not the file inside; with at most one entry expected, the unspecified listing order does
        // no harm.
        if (fs::exists(dataDir()))
            for (const auto& entry : fs::directory_iterator(dataDir()))
                found.push_back(entry.path().filename().string());
        EXPECT_EQ(found, c.files);
    }
}

// Both stores first receive 42 coins and a height of 1080, so a load that wrongly fell back to
// either of them would show at once instead of looking like the defaults.
TEST_F(ProFileTest, UnknownSaveSystemLoadsAndSavesNothing) {
    for (int saveSystem : {0, 1}) {
        launch(saveSystem);
        ProFile::str_PlayerData.iCoins = 42;
        ProFile::str_ProFileData.OPTONS_iScrHeight = 1080;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
    ProFile::ResetForTest();
    const auto prefsBefore = test::readBytes(prefsFile());
    const auto binaryBefore = test::readBytes(binaryFile());

    launch(2);
    EXPECT_EQ(ProFile::str_ProFileData, defaultProFile());
    EXPECT_EQ(ProFile::str_PlayerData, defaultPlayer());
    // Puts 7 in the slot, a value found in neither file nor in the defaults. LoadProFile must
    // leave it there, and the byte comparison shows that the save before it wrote nothing.
    ProFile::str_PlayerData.iCoins = 7;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    ProFile::LoadProFile();
    EXPECT_EQ(ProFile::str_ProFileData.strPlayerData.at(0).iCoins, 7) << "loading must not touch memory";
    EXPECT_EQ(test::readBytes(prefsFile()), prefsBefore);
    EXPECT_EQ(test::readBytes(binaryFile()), binaryBefore);
}

// Any of these may be the first call after Configure, so each must load the stored profile before
// doing its own work. ResetProFile belongs here too: it resets the slot, while the working copy
// filled by initialising still says "Stored".
TEST_F(ProFileTest, EveryOperationInitialisesFirst) {
    const std::map<std::string, std::function<void()>> operations{
        {"LoadProFile", ProFile::LoadProFile},
        {"SaveProFile", ProFile::SaveProFile},
        {"SaveCurentPlayer", ProFile::SaveCurentPlayer},
        {"LoadCurentPlayer", ProFile::LoadCurentPlayer},
        {"ResetProFile", ProFile::ResetProFile},
        {"InitProFile", ProFile::InitProFile},
        {"PleyrPref_LoadProFile", ProFile::PleyrPref_LoadProFile},
        {"PleyrPref_SaveProFile", ProFile::PleyrPref_SaveProFile},
        {"Ios_LoadProFile", ProFile::Ios_LoadProFile},
        {"Ios_SaveProFile", ProFile::Ios_SaveProFile},
    };
    {
        // One store serves all rounds. An operation that saved before loading would put another
        // name in it and make later rounds fail as well.
        eng::PrefsStore store(prefsFile());
        store.setInt(kMarker, 1);
        store.setString("Ad_sPlayerName", "Stored");
        ASSERT_TRUE(store.save());
    }
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        ProFile::ResetForTest();
        ProFile::Configure({dataDir(), 1});
        operation();
        EXPECT_EQ(ProFile::str_ResetPlayerData, defaultPlayer());
        EXPECT_EQ(ProFile::str_PlayerData.sPlayerName, "Stored");
    }
}

struct OutOfRangeCase {
    int saveSystem;
    int stored;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OutOfRangeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OutOfRangeCase& c, std::ostream* os) {
    *os << "save system " << c.saveSystem << ", stored " << c.stored;
}

class StoredCurrentPlayer : public ProFileTest, public testing::WithParamInterface<OutOfRangeCase> {};

// A stored index that matches no slot is corrected to 0 while loading, with one log message, and
// must not cost the player any progress. Changing 33 coins to 34 afterwards shows that saving uses
// the corrected index, since with a bad one SaveCurentPlayer would change nothing.
TEST_P(StoredCurrentPlayer, OutsideTheSlotsLoadsAsSlotZeroAndSavingStillWorks) {
    const auto [saveSystem, stored] = GetParam();
    if (saveSystem == 0) {
        auto d = defaultProFile();
        d.iCurentPlayer = stored;
        d.strPlayerData.at(0).iCoins = 33;
        fs::create_directories(binaryFolder());
        test::writeBytes(binaryFile(), binaryProfile(d));
    } else {
        eng::PrefsStore store(prefsFile());
        store.setInt(kMarker, 1);
        store.setInt("Ad_iCurentPlayer", stored);
        store.setInt("Ad_iCoins", 33);
        ASSERT_TRUE(store.save());
    }

    eng::log::Capture log;
    launch(saveSystem);
    EXPECT_EQ(ProFile::str_ProFileData.iCurentPlayer, 0);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 33);
    EXPECT_EQ(log.count("current player " + std::to_string(stored)), 1u);

    ProFile::str_PlayerData.iCoins = 34;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    launch(saveSystem);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 34);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredCurrentPlayer,
                         testing::Values(OutOfRangeCase{0, 5}, OutOfRangeCase{0, -1}, OutOfRangeCase{1, 5},
                                         OutOfRangeCase{1, -1}));

// One slot exists, so 1 is just past the end and -1 just before the start. The numbers tell the
// three calls apart: a slot of 99 would mean SaveCurentPlayer wrote, 0 that ResetProFile did, and
// a working copy other than 99 that LoadCurentPlayer read. The size check rules out a slot added
// to make the index fit.
TEST_F(ProFileTest, SlotCopiesWithABadCurrentPlayerChangeNothing) {
    launch(1);
    ProFile::str_PlayerData.iCoins = 1;
    ProFile::SaveCurentPlayer();
    for (int current : {1, -1}) {
        SCOPED_TRACE(current);
        ProFile::str_ProFileData.iCurentPlayer = current;
        ProFile::str_PlayerData.iCoins = 99;
        ProFile::SaveCurentPlayer();
        ProFile::ResetProFile();
        ProFile::LoadCurentPlayer();
        EXPECT_EQ(ProFile::str_ProFileData.strPlayerData.size(), 1u);
        EXPECT_EQ(ProFile::str_ProFileData.strPlayerData.at(0).iCoins, 1);
        EXPECT_EQ(ProFile::str_PlayerData.iCoins, 99);
    }
}

class UnwritableDataFolder : public ProFileTest, public testing::WithParamInterface<int> {};

// Four saves fail, one at the first start and three in the loop, but a game that saves often must
// not fill the log, so one message is expected. The progress stays in the slot meanwhile.
TEST_P(UnwritableDataFolder, IsReportedOnceAndProgressIsSavedLater) {
    const int saveSystem = GetParam();
    // A plain file where the data folder should be; root ignores permission bits, so no chmod.
    fs::create_directories(dataDir().parent_path());
    test::writeText(dataDir(), "in the way");

    eng::log::Capture log;
    launch(saveSystem); // the first-start save fails
    ProFile::str_PlayerData.iCoins = 10;
    for (int i = 0; i < 3; ++i) {
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
    EXPECT_EQ(log.count("cannot"), 1u);
    EXPECT_EQ(ProFile::str_ProFileData.strPlayerData.at(0).iCoins, 10);

    // With the obstacle gone there is no folder at all, so the next save has to create it. No new
    // SaveCurentPlayer is needed, because the slot still holds the 10 coins.
    fs::remove(dataDir());
    ProFile::SaveProFile();
    launch(saveSystem);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 10);
    EXPECT_EQ(log.count("cannot"), 1u);
}

// System 2 is left out because it writes nothing and so has no failure to report.
INSTANTIATE_TEST_SUITE_P(SaveSystems, UnwritableDataFolder, testing::Values(0, 1));

} // namespace
