// The player's profile: the options and the save slots, kept in static records for the whole process and
// stored either in the preferences store (prefs.sqlite3) or in a binary file (Wendagrove_01/ProFile.dat).
// The odd spellings are the names the rest of the game uses.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One save slot. Fields start at zero; ProFile gives them their defaults when it initialises.
struct structPlayerData {
    std::string sPlayerName;
    std::int32_t iUseCurentSlot = 0;
    std::int32_t iGameFail = 0;
    std::int32_t iDifficult = 0;
    std::int32_t iScoress = 0;
    std::int32_t iCoins = 0;
    std::int32_t iShowHelp = 0;
    std::int32_t iUpdateHut = 0;
    std::int32_t iTopScores = 0;
    std::int32_t iCurentLife = 0;
    std::int32_t i_FerstStart = 0;
    std::int32_t i_TimeLimit = 0;
    std::int32_t iGameWiner = 0;
    std::int32_t i_Car = 0;
    std::int32_t i_TotalLevelCount = 0;
    std::int32_t i_CurentLevel = 0;
    std::int32_t i_CurentSubLevel = 0;
    std::int32_t i_SelectCar = 0;
    std::int32_t iBonus02 = 0;
    std::int32_t iBonus03 = 0;
    std::int32_t iBonus04 = 0;
    std::int32_t iBonus05 = 0;
    std::int32_t iBonus06 = 0;
    std::int32_t iBonus07 = 0;
    std::int32_t iBonus08 = 0;
    std::int32_t iBonus09 = 0;
    std::int32_t iBonus10 = 0;
    std::int32_t iShowHelpful_01 = 0;
    std::int32_t iShowHelpful_02 = 0;
    std::int32_t iShowHelpful_03 = 0;
    std::int32_t iShowHelpful_04 = 0;
    std::int32_t iShowHelpful_05 = 0;
    std::int32_t iShowHelpful_06 = 0;
    std::int32_t iShowHelpful_07 = 0;
    std::int32_t iShowHelpful_08 = 0;
    std::int32_t iShowHelpful_09 = 0;
    std::int32_t iShowHelpful_10 = 0;
    std::int32_t i_BoostLevel = 0;
    std::int32_t i_AccelerationLevel = 0;
    std::int32_t i_JumpLevel = 0;
    std::int32_t iItemCollectParts_04 = 0;
    std::int32_t iItemCollectParts_05 = 0;
    std::int32_t iItemCollectParts_06 = 0;
    std::int32_t iItemCollectParts_07 = 0;
    std::int32_t iItemCollectParts_08 = 0;
    std::int32_t iItemCollectParts_09 = 0;
    std::int32_t iItemCollectParts_10 = 0;

    bool operator==(const structPlayerData&) const = default;
};

struct structProFileData {
    std::int32_t iUseCurentProfile = 0;
    std::int32_t iCurentPlayer = 0;
    std::int32_t OPTONS_iAntiAliasing = 0;
    std::int32_t OPTONS_iFullScren = 0;
    std::int32_t OPTONS_iVibration = 0;
    std::int32_t OPTONS_iScrHeight = 0;
    double OPTONS_dAspectRatio = 0.0;
    double OPTONS_dSoundVol = 0.0;
    double OPTONS_dMusicVol = 0.0;
    double OPTONS_dSFXVol = 0.0;
    double OPTONS_Sensitivity = 0.0;
    double OPTONS_Rezerv_02 = 0.0;
    double OPTONS_Rezerv_03 = 0.0;
    double OPTONS_Rezerv_04 = 0.0;
    std::vector<structPlayerData> strPlayerData;

    bool operator==(const structProFileData&) const = default;
};

// One stored field: the member it fills, the value initialisation gives it, and its key in the preferences
// store. Both stores walk these tables; their order is the binary file's layout, which has no header or
// version, so a row added or moved changes what every earlier file reads as. The keys are the released
// game's names, odd spellings and all: "Ad_Rezerv_0x" are option doubles, "Ad_Reserv_0x" slot ints, and
// several keys name what their field once held.
template <class Record, class Value> struct ProfileField {
    Value Record::*field;
    Value defaultValue;
    std::string_view prefsKey;
};
using PlayerIntField = ProfileField<structPlayerData, std::int32_t>;
using OptionIntField = ProfileField<structProFileData, std::int32_t>;
using OptionDoubleField = ProfileField<structProFileData, double>;

// The options: the ints, then the doubles (kept as floats in the preferences store).
inline constexpr auto kOptionIntFields = std::to_array<OptionIntField>({
    {&structProFileData::iUseCurentProfile, 0, "Ad_iUse"},
    {&structProFileData::iCurentPlayer, 0, "Ad_iCurentPlayer"},
    {&structProFileData::OPTONS_iAntiAliasing, 0, "Ad_iVideoMode"},
    {&structProFileData::OPTONS_iFullScren, 0, "Ad_iFullScren"},
    {&structProFileData::OPTONS_iVibration, 1, "Ad_iScrWidth"},
    {&structProFileData::OPTONS_iScrHeight, 768, "Ad_iScrHeight"},
});
inline constexpr auto kOptionDoubleFields = std::to_array<OptionDoubleField>({
    // The float 1.333 widened, not 4/3: the preferences store keeps floats, so the default survives it.
    {&structProFileData::OPTONS_dAspectRatio, static_cast<double>(1.333f), "Ad_dAspectRatio"},
    {&structProFileData::OPTONS_dSoundVol, 1.0, "Ad_dSoundVol"},
    {&structProFileData::OPTONS_dMusicVol, 1.0, "Ad_dMusicVol"},
    {&structProFileData::OPTONS_dSFXVol, 1.0, "Ad_dSFXVol"},
    {&structProFileData::OPTONS_Sensitivity, 18.0, "Ad_Rezerv_01"},
    {&structProFileData::OPTONS_Rezerv_02, 0.0, "Ad_Rezerv_02"},
    {&structProFileData::OPTONS_Rezerv_03, 0.0, "Ad_Rezerv_03"},
    {&structProFileData::OPTONS_Rezerv_04, 0.0, "Ad_Rezerv_04"},
});

// Each slot stores its name first ("Player_<slot>" at initialisation), then its ints. The preferences
// store keeps slot 0 only.
inline constexpr std::string_view kPlayerNamePrefsKey = "Ad_sPlayerName";
inline constexpr auto kPlayerIntFields = std::to_array<PlayerIntField>({
    {&structPlayerData::iUseCurentSlot, 0, "Ad_Reserv_05"},
    {&structPlayerData::iGameFail, 0, "Ad_iUseCurSl"},
    {&structPlayerData::iDifficult, 1, "Ad_iDiff"},
    {&structPlayerData::iTopScores, 0, "Ad_SpeedLimit"},
    {&structPlayerData::i_TotalLevelCount, 1, "Ad_CurLevel"},
    {&structPlayerData::iScoress, 0, "Ad_iScoress"},
    {&structPlayerData::i_CurentLevel, 0, "Ad_i_CurentLevel"},
    {&structPlayerData::iCoins, 0, "Ad_iCoins"},
    {&structPlayerData::iShowHelp, 1, "Ad_iShowHelp"},
    {&structPlayerData::iUpdateHut, 0, "Ad_UpdateHut"},
    {&structPlayerData::iCurentLife, 4, "Ad_Reserv_03"},
    {&structPlayerData::i_FerstStart, 0, "Ad_Reserv_04"},
    {&structPlayerData::i_TimeLimit, 1, "Ad_Reserv_06"},
    {&structPlayerData::iGameWiner, 0, "Ad_Reserv_07"},
    {&structPlayerData::i_CurentSubLevel, 0, "Ad_i_CurentSubLevel"},
    {&structPlayerData::i_Car, 0, "Ad_i_Car"},
    {&structPlayerData::i_SelectCar, 0, "Ad_Bo01"},
    {&structPlayerData::iBonus02, 0, "Ad_Bo02"},
    {&structPlayerData::iBonus03, 0, "Ad_Bo03"},
    {&structPlayerData::iBonus04, 0, "Ad_Bo04"},
    {&structPlayerData::iBonus05, 0, "Ad_Bo05"},
    {&structPlayerData::iBonus06, 0, "Ad_Bo06"},
    {&structPlayerData::iBonus07, 0, "Ad_Bo07"},
    {&structPlayerData::iBonus08, 0, "Ad_Bo08"},
    {&structPlayerData::iBonus09, 0, "Ad_Bo09"},
    {&structPlayerData::iBonus10, 0, "Ad_Bo10"},
    {&structPlayerData::iShowHelpful_01, 0, "Ad_UnloLe_01"},
    {&structPlayerData::iShowHelpful_02, 0, "Ad_UnloLe_02"},
    {&structPlayerData::iShowHelpful_03, 0, "Ad_UnloLe_03"},
    {&structPlayerData::iShowHelpful_04, 0, "Ad_UnloLe_04"},
    {&structPlayerData::iShowHelpful_05, 0, "Ad_UnloLe_05"},
    {&structPlayerData::iShowHelpful_06, 0, "Ad_UnloLe_06"},
    {&structPlayerData::iShowHelpful_07, 0, "Ad_UnloLe_07"},
    {&structPlayerData::iShowHelpful_08, 0, "Ad_UnloLe_08"},
    {&structPlayerData::iShowHelpful_09, 0, "Ad_UnloLe_09"},
    {&structPlayerData::iShowHelpful_10, 0, "Ad_UnloLe_10"},
    {&structPlayerData::i_BoostLevel, 0, "Ad_ItCoPa_01"},
    {&structPlayerData::i_AccelerationLevel, 0, "Ad_ItCoPa_02"},
    {&structPlayerData::i_JumpLevel, 0, "Ad_ItCoPa_03"},
    {&structPlayerData::iItemCollectParts_04, 0, "Ad_ItCoPa_04"},
    {&structPlayerData::iItemCollectParts_05, 0, "Ad_ItCoPa_05"},
    {&structPlayerData::iItemCollectParts_06, 0, "Ad_ItCoPa_06"},
    {&structPlayerData::iItemCollectParts_07, 0, "Ad_ItCoPa_07"},
    {&structPlayerData::iItemCollectParts_08, 0, "Ad_ItCoPa_08"},
    {&structPlayerData::iItemCollectParts_09, 0, "Ad_ItCoPa_09"},
    {&structPlayerData::iItemCollectParts_10, 0, "Ad_ItCoPa_10"},
});

// Each level's best distance, kept in the slot's reserved bonus ints in level-list order: the stored
// layout stays as it was, and a profile from before reads as no best yet. The tenth level on has no
// stored best.
inline constexpr std::array kLevelBestFields{
    &structPlayerData::iBonus02, &structPlayerData::iBonus03, &structPlayerData::iBonus04,
    &structPlayerData::iBonus05, &structPlayerData::iBonus06, &structPlayerData::iBonus07,
    &structPlayerData::iBonus08, &structPlayerData::iBonus09, &structPlayerData::iBonus10,
};
// The best of level `level` (its index in the level list) in `record`, or null where none is kept.
inline std::int32_t* levelBest(structPlayerData& record, int level) {
    if (level < 0 || static_cast<std::size_t>(level) >= kLevelBestFields.size())
        return nullptr;
    return &(record.*kLevelBestFields[static_cast<std::size_t>(level)]);
}

// The upgrade cards' level cap; a loaded upgrade level beyond it is brought down to it.
inline constexpr std::int32_t kMaxUpgradeLevel = 100;

struct ProFileConfig {
    std::filesystem::path dataDir; // empty: the data folder of eng::resolveGameFolders
    int saveSystem = 1;            // 0 binary file, 1 preferences store, anything else: no loading or saving
    int levelCount = 0; // entries of the level list; 0: not known. A stored index past it plays the first level
};

// Static only. Every public operation first initialises once (defaults, then the stored profile);
// after that the public fields can be read and changed directly.
class ProFile {
public:
    ProFile() = delete;

    static structPlayerData str_PlayerData; // working copy of the current player's slot
    static structProFileData str_ProFileData;
    static structPlayerData str_ResetPlayerData; // slot 0 defaults, taken before anything is loaded
    static std::string sGameName;                // only with the binary file
    static std::string sCurentDirectory;         // only with the binary file

    static void LoadProFile();
    // Writes the options and the slots; str_PlayerData only after SaveCurentPlayer.
    static void SaveProFile();
    // Slot copies use iCurentPlayer; one outside the slots does nothing at all.
    static void SaveCurentPlayer();
    static void LoadCurentPlayer();
    // Puts the defaults into the current slot; neither str_PlayerData nor the store changes.
    static void ResetProFile();
    static void InitProFile();
    static void PleyrPref_LoadProFile();
    static void PleyrPref_SaveProFile();
    static void Ios_LoadProFile();
    static void Ios_SaveProFile();

    // Plays the current player with `value` in `field` (a vehicle this content cannot build) while the
    // store keeps the value it holds, until play changes the field.
    static void PlayAs(std::int32_t structPlayerData::*field, std::int32_t value);

    // True after a save that failed, until one succeeds; the reason is the store's.
    static bool HasUnsavedProgress();
    static const std::string& UnsavedReason();
    // The last save of a session, when the game quits: the current player and the options, tried again
    // for up to `patience` while it fails (a lock held by another process, a full disk). False when
    // progress is still not stored.
    static bool SaveBeforeQuit(std::chrono::milliseconds patience);

    // Called by the app before first use; takes effect at the next initialisation.
    static void Configure(const ProFileConfig& config);
    // Back to the uninitialised state: records cleared, store closed. The configuration is kept.
    static void ResetForTest();

private:
    static int NUM_SAVE_BLOOKS;
    static int iCurenSaveSistem;
    static std::string sCurentPat;

    static void SetResetPlayerData();

    static void ensureInitialised();
    static bool currentSlotValid();
};

} // namespace game
