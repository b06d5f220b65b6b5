// The profile in the preferences store: fixed keys, no slot index, only slot 0 is stored.
#include "persistence/profile.h"
#include "persistence/profile_internal.h"
#include "platform/log/log.h"
#include "platform/store/prefs_store.h"

#include <memory>
#include <string_view>

namespace game {
namespace {

// Present (with any value) once the store has been seeded.
constexpr std::string_view kMarkerKey = "Tiberlok_2_Ver";

// Rows 1-6: the option ints; 7-14: the option doubles, stored as floats; 15: slot 0 name;
// 16-61: slot 0 ints in store order. "Ad_Rezerv_0x" are float options, "Ad_Reserv_0x" slot ints.
constexpr std::array<std::string_view, 61> kPrefsKeys{
    "Ad_iUse",       "Ad_iCurentPlayer", "Ad_iVideoMode", "Ad_iFullScren", "Ad_iScrWidth",
    "Ad_iScrHeight", "Ad_dAspectRatio",  "Ad_dSoundVol",  "Ad_dMusicVol",  "Ad_dSFXVol",
    "Ad_Rezerv_01",  "Ad_Rezerv_02",     "Ad_Rezerv_03",  "Ad_Rezerv_04",  "Ad_sPlayerName",
    "Ad_Reserv_05",  "Ad_iUseCurSl",     "Ad_iDiff",      "Ad_SpeedLimit", "Ad_CurLevel",
    "Ad_iScoress",   "Ad_i_CurentLevel", "Ad_iCoins",     "Ad_iShowHelp",  "Ad_UpdateHut",
    "Ad_Reserv_03",  "Ad_Reserv_04",     "Ad_Reserv_06",  "Ad_Reserv_07",  "Ad_i_CurentSubLevel",
    "Ad_i_Car",      "Ad_Bo01",          "Ad_Bo02",       "Ad_Bo03",       "Ad_Bo04",
    "Ad_Bo05",       "Ad_Bo06",          "Ad_Bo07",       "Ad_Bo08",       "Ad_Bo09",
    "Ad_Bo10",       "Ad_UnloLe_01",     "Ad_UnloLe_02",  "Ad_UnloLe_03",  "Ad_UnloLe_04",
    "Ad_UnloLe_05",  "Ad_UnloLe_06",     "Ad_UnloLe_07",  "Ad_UnloLe_08",  "Ad_UnloLe_09",
    "Ad_UnloLe_10",  "Ad_ItCoPa_01",     "Ad_ItCoPa_02",  "Ad_ItCoPa_03",  "Ad_ItCoPa_04",
    "Ad_ItCoPa_05",  "Ad_ItCoPa_06",     "Ad_ItCoPa_07",  "Ad_ItCoPa_08",  "Ad_ItCoPa_09",
    "Ad_ItCoPa_10",
};
constexpr std::size_t kFirstOptionDouble = kOptionIntFields.size();
constexpr std::size_t kNameRow = kFirstOptionDouble + kOptionDoubleFields.size();
constexpr std::size_t kFirstPlayerInt = kNameRow + 1;
static_assert(kFirstPlayerInt + kPlayerIntFields.size() == kPrefsKeys.size());

std::unique_ptr<eng::PrefsStore>& openStore() {
    static std::unique_ptr<eng::PrefsStore> store;
    return store;
}

eng::PrefsStore& prefs() {
    auto& store = openStore();
    if (!store)
        store = std::make_unique<eng::PrefsStore>(profile_internal::dataDir() / "prefs.sqlite3");
    return *store;
}

// A missing key loads as zero (or an empty name), as it always has; an entry of the wrong kind, or one
// the store could not read, is logged and the field keeps the value it has (its default).
int readInt(const eng::PrefsStore& store, std::string_view key, int current) {
    const auto kind = store.kindOf(key);
    if (kind == eng::PrefsStore::Kind::missing)
        return 0;
    if (kind == eng::PrefsStore::Kind::integer)
        return store.getInt(key);
    if (kind != eng::PrefsStore::Kind::invalid) // the store has already said so for an invalid one
        eng::log::warn("profile: {}: {} is not a whole number; keeping {}", store.file().string(), key,
                       current);
    return current;
}

double readDouble(const eng::PrefsStore& store, std::string_view key, double current) {
    const auto kind = store.kindOf(key);
    if (kind == eng::PrefsStore::Kind::missing)
        return 0.0;
    if (kind == eng::PrefsStore::Kind::real)
        return static_cast<double>(store.getFloat(key));
    if (kind != eng::PrefsStore::Kind::invalid)
        eng::log::warn("profile: {}: {} is not a number; keeping {}", store.file().string(), key, current);
    return current;
}

std::string readString(const eng::PrefsStore& store, std::string_view key, const std::string& current) {
    const auto kind = store.kindOf(key);
    if (kind == eng::PrefsStore::Kind::missing)
        return {};
    if (kind == eng::PrefsStore::Kind::text)
        return store.getString(key);
    if (kind != eng::PrefsStore::Kind::invalid)
        eng::log::warn("profile: {}: {} is not a text; keeping \"{}\"", store.file().string(), key, current);
    return current;
}

} // namespace

void profile_internal::closePrefsStore() {
    openStore().reset();
}

void ProFile::PleyrPref_LoadProFile() {
    ensureInitialised();
    auto& store = prefs();
    if (store.hasKey(kMarkerKey)) {
        auto& data = str_ProFileData;
        for (std::size_t i = 0; i < kOptionIntFields.size(); ++i) {
            auto& field = data.*kOptionIntFields[i].field;
            field = readInt(store, kPrefsKeys[i], field);
        }
        for (std::size_t i = 0; i < kOptionDoubleFields.size(); ++i) {
            auto& field = data.*kOptionDoubleFields[i].field;
            field = readDouble(store, kPrefsKeys[kFirstOptionDouble + i], field);
        }
        if (!data.strPlayerData.empty()) {
            auto& slot = data.strPlayerData.front();
            slot.sPlayerName = readString(store, kPrefsKeys[kNameRow], slot.sPlayerName);
            for (std::size_t i = 0; i < kPlayerIntFields.size(); ++i) {
                auto& field = slot.*kPlayerIntFields[i].field;
                field = readInt(store, kPrefsKeys[kFirstPlayerInt + i], field);
            }
        }
        profile_internal::repairLoaded(data, NUM_SAVE_BLOOKS, store.file().string());
    } else {
        // First start (or a store that had to be replaced): seed it from the defaults in memory. A store
        // that could not be read refuses the save, so the file it could not read is left alone.
        store.setInt(kMarkerKey, 1);
        SaveProFile();
    }
    LoadCurentPlayer();
}

void ProFile::PleyrPref_SaveProFile() {
    ensureInitialised();
    auto& store = prefs();
    const auto& data = str_ProFileData;
    for (std::size_t i = 0; i < kOptionIntFields.size(); ++i)
        store.setInt(kPrefsKeys[i], data.*kOptionIntFields[i].field);
    for (std::size_t i = 0; i < kOptionDoubleFields.size(); ++i)
        store.setFloat(kPrefsKeys[kFirstOptionDouble + i],
                       static_cast<float>(data.*kOptionDoubleFields[i].field));
    if (!data.strPlayerData.empty()) {
        const auto& slot = data.strPlayerData.front();
        store.setString(kPrefsKeys[kNameRow], slot.sPlayerName);
        for (std::size_t i = 0; i < kPlayerIntFields.size(); ++i)
            store.setInt(kPrefsKeys[kFirstPlayerInt + i], slot.*kPlayerIntFields[i].field);
    }
    // The store logs a failing save once and retries everything at the next one.
    store.save();
}

} // namespace game
