/*
 * Keeps the process-wide profile: the first public operation that needs it fills the records with
 * defaults, resolves the data folder and loads the chosen store on top. Later saves and loads go
 * to the binary file or the preferences store by the save-system number. Play works on a copy of
 * one slot, so a change reaches the store in two steps, first into the slot and then to disk. The
 * helpers in profile_internal are the stores' side: they bring loaded values into range, remember
 * stored values that play has replaced for now, and record whether the last reported save
 * succeeded. All of this is static or global state without a lock.
 */
#include "persistence/profile.h"

#include "persistence/profile_internal.h"
#include "platform/log/log.h"
#include "platform/store/files.h"
#include "platform/store/folders.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <limits>
#include <optional>

namespace game {

structPlayerData ProFile::str_PlayerData;
structProFileData ProFile::str_ProFileData;
structPlayerData ProFile::str_ResetPlayerData;
std::string ProFile::sGameName;
std::string ProFile::sCurentDirectory;
int ProFile::NUM_SAVE_BLOOKS = 1;
int ProFile::iCurenSaveSistem = 1;
std::string ProFile::sCurentPat;

namespace {

ProFileConfig g_config;
// Set when initialisation starts, so the loads it runs do not start it again.
bool g_initStarted = false;
std::filesystem::path g_dataDir;

// A field that plays with one value while the store is to keep another. The slot index and member
// pointer together identify the field.
struct Held {
    std::size_t slot;
    std::int32_t structPlayerData::*field;
    std::int32_t stored;
    std::int32_t played;
};
std::vector<Held> g_held;
// Set by a save that failed, cleared by one that succeeded: what the game has banked is not stored.
bool g_unsaved = false;
std::string g_unsavedReason;

} // namespace

namespace profile_internal {

// Drops an earlier entry for the same slot and field first, so the list has at most one per field
// and storedValue can stop at its first match.
void holdStored(std::size_t slot, std::int32_t structPlayerData::*field, std::int32_t stored, std::int32_t played) {
    std::erase_if(g_held, [&](const Held& h) { return h.slot == slot && h.field == field; });
    g_held.push_back({slot, field, stored, played});
}

// Translates a field's current value into the one to store. With 12 stored and 0 played, a value
// of 0 gives 12; a value of 1 drops the entry and gives 1, and a later 0 is then stored as a plain
// 0.
std::int32_t storedValue(std::size_t slot, std::int32_t structPlayerData::*field, std::int32_t value) {
    for (auto it = g_held.begin(); it != g_held.end(); ++it) {
        if (it->slot != slot || it->field != field)
            continue;
        if (value == it->played)
            return it->stored;
        g_held.erase(it); // play moved on from it: from now on the field is what it holds
        return value;
    }
    return value;
}

void clearHeld() {
    g_held.clear();
}

// Warns only when the state turns from saved to unsaved, so repeated failures don't fill the log,
// though each one still replaces the reason.
void noteSave(bool ok, const std::string& problem) {
    if (!ok && !g_unsaved)
        eng::log::warn("profile: progress is not saved yet; every save point tries again");
    g_unsaved = !ok;
    g_unsavedReason = ok ? std::string() : problem;
}

const std::filesystem::path& dataDir() {
    return g_dataDir;
}
void setDataDir(std::filesystem::path dir) {
    g_dataDir = std::move(dir);
}

namespace {

// One integer field's range and the value it gets when it is outside it.
struct IntRange {
    const char* label;
    std::int32_t lo;
    std::int32_t hi;
    enum { clamp, toDefault } repair;
    std::int32_t defaultValue;
};

// Both bounds are inclusive. Coins of -5 are clamped to 0, while a level number of -3 takes its
// default of 1, which need not be the nearest bound.
void repair(std::int32_t& value, const IntRange& range, std::string_view source) {
    if (value >= range.lo && value <= range.hi)
        return;
    const std::int32_t was = value;
    if (range.repair == IntRange::toDefault)
        value = range.defaultValue;
    else
        value = value < range.lo ? range.lo : range.hi;
    eng::log::warn("profile: {} holds {} {}, outside {}..{}; using {}", source, range.label, was, range.lo,
                   range.hi, value);
}

void repairVolume(double& value, const char* label, std::string_view source) {
    if (std::isfinite(value) && value >= 0.0 && value <= 1.0)
        return;
    const double was = value;
    // NaN is handled apart because std::clamp would hand it back unchanged. The infinities clamp
    // normally: plus to 1, minus to 0.
    value = std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0);
    eng::log::warn("profile: {} holds {} {}, outside 0..1; using {}", source, label, was, value);
}

} // namespace

void repairLoaded(structProFileData& data, int slotCount, std::string_view source) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    repair(data.iCurentPlayer, {"current player", 0, slotCount - 1, IntRange::toDefault, 0}, source);
    repairVolume(data.OPTONS_dSoundVol, "sound volume", source);
    repairVolume(data.OPTONS_dMusicVol, "music volume", source);
    repairVolume(data.OPTONS_dSFXVol, "effects volume", source);

    // Past the list the first level is played, as the quest list does for an index it does not hold;
    // the stored index stays until the player makes progress here (another --content-dir may be
    // shorter than the one the index was won in).
    const std::int32_t lastLevel = g_config.levelCount > 0 ? g_config.levelCount - 1 : kMax;
    // Entries from an earlier load describe values this one has replaced. They must go before the
    // loop, which adds new ones.
    clearHeld();
    for (std::size_t i = 0; i < data.strPlayerData.size(); ++i) {
        auto& slot = data.strPlayerData[i];
        // Runs before the range repair of the same field below, which would not catch a positive
        // index. With 10 levels, lastLevel is 9, so a stored 12 is held and 0 is played. With an
        // unknown level count the limit is the largest int and this branch is not taken.
        if (slot.i_CurentLevel > lastLevel) {
            eng::log::info("profile: {} holds level index {}, past this content's {} levels; playing the "
                           "first, and the stored index stays until a level is won",
                           source, slot.i_CurentLevel, lastLevel + 1);
            holdStored(i, &structPlayerData::i_CurentLevel, slot.i_CurentLevel, 0);
            slot.i_CurentLevel = 0;
        }
        repair(slot.iCoins, {"coins", 0, kMax, IntRange::clamp, 0}, source);
        repair(slot.i_BoostLevel, {"boost level", 0, kMaxUpgradeLevel, IntRange::clamp, 0}, source);
        repair(slot.i_AccelerationLevel, {"start speed level", 0, kMaxUpgradeLevel, IntRange::clamp, 0},
               source);
        repair(slot.i_JumpLevel, {"start jump level", 0, kMaxUpgradeLevel, IntRange::clamp, 0}, source);
        // An index too high for the content is already 0 here, so this only catches negative ones.
        repair(slot.i_CurentLevel, {"level index", 0, kMax, IntRange::toDefault, 0}, source);
        repair(slot.i_TotalLevelCount, {"level number", 0, kMax, IntRange::toDefault, 1}, source);
        // A level is left after one win; a count beyond that would hold the player on a level (or
        // overflow on the next win).
        repair(slot.i_CurentSubLevel, {"sub-level", 0, 0, IntRange::toDefault, 0}, source);
        repair(slot.iDifficult, {"difficulty", 0, 2, IntRange::toDefault, 1}, source);
        repair(slot.iTopScores, {"best score", 0, kMax, IntRange::clamp, 0}, source);
        repair(slot.i_Car, {"vehicles owned", 0, kMax, IntRange::clamp, 0}, source);
        for (auto field : kLevelBestFields)
            repair(slot.*field, {"level best", 0, kMax, IntRange::clamp, 0}, source);
    }
}

} // namespace profile_internal

// The flag goes up before any work because LoadCurentPlayer and LoadProFile, called at the end,
// come back in here and would otherwise recurse without end.
void ProFile::ensureInitialised() {
    if (g_initStarted)
        return;
    g_initStarted = true;

    NUM_SAVE_BLOOKS = 1;
    iCurenSaveSistem = g_config.saveSystem;
    std::filesystem::path dir = g_config.dataDir;
    if (dir.empty()) {
        const eng::FolderResolution found =
            eng::resolveGameFolders(std::nullopt, eng::processFolderEnvironment());
        if (found.folders) {
            dir = found.folders->data;
        } else {
            eng::log::error("profile: {}; progress is kept in memory only", found.error);
            // Neither LoadProFile nor SaveProFile has a branch for -1, so both leave the disk
            // alone and the defaults stay in use.
            iCurenSaveSistem = -1;
        }
    }
    profile_internal::setDataDir(std::move(dir));

    if (iCurenSaveSistem == 0) {
        sGameName = "/Wendagrove_01";
        sCurentDirectory = profile_internal::dataDir().string() + sGameName;
        sCurentPat = profile_internal::dataDir().string() + sGameName + "/ProFile.dat";
    }

    str_ProFileData.strPlayerData.assign(static_cast<std::size_t>(NUM_SAVE_BLOOKS), structPlayerData{});

    for (const auto& option : kOptionIntFields)
        str_ProFileData.*option.field = option.defaultValue;
    for (const auto& option : kOptionDoubleFields)
        str_ProFileData.*option.field = option.defaultValue;

    for (int i = 0; i < NUM_SAVE_BLOOKS; ++i) {
        auto& slot = str_ProFileData.strPlayerData[static_cast<std::size_t>(i)];
        slot.sPlayerName = "Player_" + std::to_string(i);
        for (const auto& field : kPlayerIntFields)
            slot.*field.field = field.defaultValue;
    }

    // The order matters: the reset copy must be taken while slot 0 still holds pure defaults, and
    // the working copy gets them too, so it is filled even when no store is loaded afterwards.
    SetResetPlayerData();
    LoadCurentPlayer();
    LoadProFile();
}

// Checks the vector's real size as well as the slot count, since the records are public and can be
// changed from outside.
bool ProFile::currentSlotValid() {
    const int current = str_ProFileData.iCurentPlayer;
    if (current >= 0 && current < NUM_SAVE_BLOOKS &&
        static_cast<std::size_t>(current) < str_ProFileData.strPlayerData.size())
        return true;
    eng::log::warn("profile: current player {} is outside slots 0..{}; slot copy skipped", current,
                   NUM_SAVE_BLOOKS - 1);
    return false;
}

void ProFile::SetResetPlayerData() {
    if (!str_ProFileData.strPlayerData.empty())
        str_ResetPlayerData = str_ProFileData.strPlayerData.front();
}

void ProFile::LoadProFile() {
    ensureInitialised();
    if (iCurenSaveSistem == 0)
        Ios_LoadProFile();
    else if (iCurenSaveSistem == 1)
        PleyrPref_LoadProFile();
}

void ProFile::SaveProFile() {
    ensureInitialised();
    if (iCurenSaveSistem == 0)
        Ios_SaveProFile();
    else if (iCurenSaveSistem == 1)
        PleyrPref_SaveProFile();
}

void ProFile::SaveCurentPlayer() {
    ensureInitialised();
    if (currentSlotValid())
        str_ProFileData.strPlayerData[static_cast<std::size_t>(str_ProFileData.iCurentPlayer)] =
            str_PlayerData;
}

void ProFile::LoadCurentPlayer() {
    ensureInitialised();
    if (currentSlotValid())
        str_PlayerData =
            str_ProFileData.strPlayerData[static_cast<std::size_t>(str_ProFileData.iCurentPlayer)];
}

// LoadCurentPlayer must follow to play with the defaults; SaveCurentPlayer instead would overwrite
// them with the old working copy.
void ProFile::ResetProFile() {
    ensureInitialised();
    if (currentSlotValid())
        str_ProFileData.strPlayerData[static_cast<std::size_t>(str_ProFileData.iCurentPlayer)] =
            str_ResetPlayerData;
}

void ProFile::InitProFile() {
    ensureInitialised();
}

// The folder and save system are read once, during initialisation, but the level count is read
// again whenever repairLoaded runs.
void ProFile::Configure(const ProFileConfig& config) {
    g_config = config;
}

void ProFile::PlayAs(std::int32_t structPlayerData::*field, std::int32_t value) {
    ensureInitialised();
    // Returning early keeps an existing hold intact: repeating the call with the same value would
    // otherwise record the played value as the stored one.
    if (str_PlayerData.*field == value)
        return;
    // The hold is taken before the assignment below, while the field still has its old value. With
    // an invalid current slot the value is played without a hold.
    if (currentSlotValid())
        profile_internal::holdStored(static_cast<std::size_t>(str_ProFileData.iCurentPlayer), field,
                                     str_PlayerData.*field, value);
    str_PlayerData.*field = value;
}

bool ProFile::HasUnsavedProgress() {
    return g_unsaved;
}

const std::string& ProFile::UnsavedReason() {
    return g_unsavedReason;
}

// Blocks the calling thread, and tries at least once even with no patience. If saves take no time,
// a patience of 600 ms gives tries at 0, 250 and 500 ms; the next would fall at 750, past the
// deadline, so it gives up without sleeping.
bool ProFile::SaveBeforeQuit(std::chrono::milliseconds patience) {
    if (!g_initStarted)
        return true; // nothing was loaded, so nothing was banked
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        SaveCurentPlayer();
        SaveProFile();
        // SaveProFile returns nothing, so the outcome is read from the flag that noteSave sets.
        if (!g_unsaved)
            return true;
        // Another process's lock, or a disk that fills and frees: worth a few more tries.
        if (std::chrono::steady_clock::now() + std::chrono::milliseconds(250) > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

void ProFile::ResetForTest() {
    g_unsaved = false;
    g_unsavedReason.clear();
    profile_internal::clearHeld();
    profile_internal::closePrefsStore();
    profile_internal::resetBinaryState();
    g_initStarted = false;
    g_dataDir.clear();
    NUM_SAVE_BLOOKS = 1;
    iCurenSaveSistem = 1;
    str_PlayerData = {};
    str_ProFileData = {};
    str_ResetPlayerData = {};
    // Initialisation fills these paths only for the binary file, so without clearing them a
    // following run on the preferences store would still show the old ones.
    sGameName.clear();
    sCurentDirectory.clear();
    sCurentPat.clear();
}

} // namespace game
