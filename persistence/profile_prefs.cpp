// The profile in the preferences store: fixed keys, no slot index, only slot 0 is stored.
// Tested by tests/persistence/profile_test.cpp (every key seeded, written from and read into its own field; a
// store from earlier builds loads; damaged preferences replaced),
// tests/persistence/profile_store_faults_test.cpp (a locked file never saved over, bad entries keep their
// defaults) and tests/persistence/profile_save_faults_test.cpp (a fault at every call).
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
        for (const auto& option : kOptionIntFields)
            data.*option.field = readInt(store, option.prefsKey, data.*option.field);
        for (const auto& option : kOptionDoubleFields)
            data.*option.field = readDouble(store, option.prefsKey, data.*option.field);
        if (!data.strPlayerData.empty()) {
            auto& slot = data.strPlayerData.front();
            slot.sPlayerName = readString(store, kPlayerNamePrefsKey, slot.sPlayerName);
            for (const auto& field : kPlayerIntFields)
                slot.*field.field = readInt(store, field.prefsKey, slot.*field.field);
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
    for (const auto& option : kOptionIntFields)
        store.setInt(option.prefsKey, data.*option.field);
    for (const auto& option : kOptionDoubleFields)
        store.setFloat(option.prefsKey, static_cast<float>(data.*option.field));
    if (!data.strPlayerData.empty()) {
        const auto& slot = data.strPlayerData.front();
        store.setString(kPlayerNamePrefsKey, slot.sPlayerName);
        for (const auto& field : kPlayerIntFields)
            store.setInt(field.prefsKey, profile_internal::storedValue(0, field.field, slot.*field.field));
    }
    // The store logs a failing save once and retries everything at the next one.
    const bool saved = store.save();
    // A store that could not be read saves nothing by design, said once at load: not a pending save.
    if (store.canSave())
        profile_internal::noteSave(saved, store.saveProblem());
}

} // namespace game
