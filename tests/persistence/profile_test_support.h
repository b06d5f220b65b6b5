// Shared by the profile tests: a fresh data folder per test, the defaults written out by hand, and
// helpers that build stored profiles without going through the code under test.
#pragma once

#include "persistence/profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace profile_test {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

inline game::structPlayerData defaultPlayer() {
    game::structPlayerData p;
    p.sPlayerName = "Player_0";
    p.iDifficult = 1;
    p.i_TotalLevelCount = 1;
    p.iShowHelp = 1;
    p.iCurentLife = 4;
    p.i_TimeLimit = 1;
    return p;
}

inline game::structProFileData defaultProFile() {
    game::structProFileData d;
    d.OPTONS_iVibration = 1;
    d.OPTONS_iScrHeight = 768;
    d.OPTONS_dAspectRatio = 1.3329999446868896;
    d.OPTONS_dSoundVol = 1.0;
    d.OPTONS_dMusicVol = 1.0;
    d.OPTONS_dSFXVol = 1.0;
    d.OPTONS_Sensitivity = 18.0;
    d.strPlayerData = {defaultPlayer()};
    return d;
}

// Every stored field as the released game keeps it, written out here independently of the code: the
// preferences key of each field, in the order the binary file holds them (the options, then per slot the
// name and the ints).
using Target = std::variant<std::int32_t game::structProFileData::*, double game::structProFileData::*,
                            std::string game::structPlayerData::*, std::int32_t game::structPlayerData::*>;
struct StoredField {
    const char* name;
    Target target;
    const char* key;
};
// The field's name is spelled once, for the messages.
#define PROFILE_FIELD(record, member, key) (StoredField{#member, &game::record::member, key})
inline const StoredField kStoredFields[] = {
    PROFILE_FIELD(structProFileData, iUseCurentProfile, "Ad_iUse"),
    PROFILE_FIELD(structProFileData, iCurentPlayer, "Ad_iCurentPlayer"),
    PROFILE_FIELD(structProFileData, OPTONS_iAntiAliasing, "Ad_iVideoMode"),
    PROFILE_FIELD(structProFileData, OPTONS_iFullScren, "Ad_iFullScren"),
    PROFILE_FIELD(structProFileData, OPTONS_iVibration, "Ad_iScrWidth"),
    PROFILE_FIELD(structProFileData, OPTONS_iScrHeight, "Ad_iScrHeight"),
    PROFILE_FIELD(structProFileData, OPTONS_dAspectRatio, "Ad_dAspectRatio"),
    PROFILE_FIELD(structProFileData, OPTONS_dSoundVol, "Ad_dSoundVol"),
    PROFILE_FIELD(structProFileData, OPTONS_dMusicVol, "Ad_dMusicVol"),
    PROFILE_FIELD(structProFileData, OPTONS_dSFXVol, "Ad_dSFXVol"),
    PROFILE_FIELD(structProFileData, OPTONS_Sensitivity, "Ad_Rezerv_01"),
    PROFILE_FIELD(structProFileData, OPTONS_Rezerv_02, "Ad_Rezerv_02"),
    PROFILE_FIELD(structProFileData, OPTONS_Rezerv_03, "Ad_Rezerv_03"),
    PROFILE_FIELD(structProFileData, OPTONS_Rezerv_04, "Ad_Rezerv_04"),
    PROFILE_FIELD(structPlayerData, sPlayerName, "Ad_sPlayerName"),
    PROFILE_FIELD(structPlayerData, iUseCurentSlot, "Ad_Reserv_05"),
    PROFILE_FIELD(structPlayerData, iGameFail, "Ad_iUseCurSl"),
    PROFILE_FIELD(structPlayerData, iDifficult, "Ad_iDiff"),
    PROFILE_FIELD(structPlayerData, iTopScores, "Ad_SpeedLimit"),
    PROFILE_FIELD(structPlayerData, i_TotalLevelCount, "Ad_CurLevel"),
    PROFILE_FIELD(structPlayerData, iScoress, "Ad_iScoress"),
    PROFILE_FIELD(structPlayerData, i_CurentLevel, "Ad_i_CurentLevel"),
    PROFILE_FIELD(structPlayerData, iCoins, "Ad_iCoins"),
    PROFILE_FIELD(structPlayerData, iShowHelp, "Ad_iShowHelp"),
    PROFILE_FIELD(structPlayerData, iUpdateHut, "Ad_UpdateHut"),
    PROFILE_FIELD(structPlayerData, iCurentLife, "Ad_Reserv_03"),
    PROFILE_FIELD(structPlayerData, i_FerstStart, "Ad_Reserv_04"),
    PROFILE_FIELD(structPlayerData, i_TimeLimit, "Ad_Reserv_06"),
    PROFILE_FIELD(structPlayerData, iGameWiner, "Ad_Reserv_07"),
    PROFILE_FIELD(structPlayerData, i_CurentSubLevel, "Ad_i_CurentSubLevel"),
    PROFILE_FIELD(structPlayerData, i_Car, "Ad_i_Car"),
    PROFILE_FIELD(structPlayerData, i_SelectCar, "Ad_Bo01"),
    PROFILE_FIELD(structPlayerData, iBonus02, "Ad_Bo02"),
    PROFILE_FIELD(structPlayerData, iBonus03, "Ad_Bo03"),
    PROFILE_FIELD(structPlayerData, iBonus04, "Ad_Bo04"),
    PROFILE_FIELD(structPlayerData, iBonus05, "Ad_Bo05"),
    PROFILE_FIELD(structPlayerData, iBonus06, "Ad_Bo06"),
    PROFILE_FIELD(structPlayerData, iBonus07, "Ad_Bo07"),
    PROFILE_FIELD(structPlayerData, iBonus08, "Ad_Bo08"),
    PROFILE_FIELD(structPlayerData, iBonus09, "Ad_Bo09"),
    PROFILE_FIELD(structPlayerData, iBonus10, "Ad_Bo10"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_01, "Ad_UnloLe_01"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_02, "Ad_UnloLe_02"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_03, "Ad_UnloLe_03"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_04, "Ad_UnloLe_04"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_05, "Ad_UnloLe_05"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_06, "Ad_UnloLe_06"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_07, "Ad_UnloLe_07"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_08, "Ad_UnloLe_08"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_09, "Ad_UnloLe_09"),
    PROFILE_FIELD(structPlayerData, iShowHelpful_10, "Ad_UnloLe_10"),
    PROFILE_FIELD(structPlayerData, i_BoostLevel, "Ad_ItCoPa_01"),
    PROFILE_FIELD(structPlayerData, i_AccelerationLevel, "Ad_ItCoPa_02"),
    PROFILE_FIELD(structPlayerData, i_JumpLevel, "Ad_ItCoPa_03"),
    PROFILE_FIELD(structPlayerData, iItemCollectParts_04, "Ad_ItCoPa_04"),
    PROFILE_FIELD(structPlayerData, iItemCollectParts_05, "Ad_ItCoPa_05"),
    PROFILE_FIELD(structPlayerData, iItemCollectParts_06, "Ad_ItCoPa_06"),
    PROFILE_FIELD(structPlayerData, iItemCollectParts_07, "Ad_ItCoPa_07"),
    PROFILE_FIELD(structPlayerData, iItemCollectParts_08, "Ad_ItCoPa_08"),
    PROFILE_FIELD(structPlayerData, iItemCollectParts_09, "Ad_ItCoPa_09"),
    PROFILE_FIELD(structPlayerData, iItemCollectParts_10, "Ad_ItCoPa_10"),
};
#undef PROFILE_FIELD

inline bool isSlotField(const StoredField& row) {
    return std::holds_alternative<std::string game::structPlayerData::*>(row.target) ||
           std::holds_alternative<std::int32_t game::structPlayerData::*>(row.target);
}

// Calls `fn` with the field of `d` that `row` names, taken from `slot` for a slot's field.
template <class Data, class Fn> void visitField(Data& d, std::size_t slot, const StoredField& row, Fn fn) {
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::string game::structPlayerData::*> ||
                          std::is_same_v<M, std::int32_t game::structPlayerData::*>)
                fn(d.strPlayerData.at(slot).*member);
            else
                fn(d.*member);
        },
        row.target);
}

// The value of `row`'s field in `d` (slot 0) as text, for messages that name the field.
inline std::string fieldText(const game::structProFileData& d, const StoredField& row) {
    std::ostringstream out;
    out.precision(17);
    visitField(d, 0, row, [&out](const auto& value) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::string>)
            out << '"' << value << '"';
        else
            out << value;
    });
    return out.str();
}

inline void putInt32(Bytes& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

inline void putDouble(Bytes& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The binary profile as an older build or another tool would have written it: the fields in the order of
// kStoredFields, the options once, then the slot's fields for every slot.
inline Bytes binaryProfile(const game::structProFileData& d) {
    Bytes out;
    auto put = [&out](const auto& value) {
        using V = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<V, std::int32_t>) {
            putInt32(out, value);
        } else if constexpr (std::is_same_v<V, double>) {
            putDouble(out, value);
        } else {
            for (auto n = static_cast<std::uint32_t>(value.size());; n >>= 7) {
                out.push_back(static_cast<std::uint8_t>(n >= 0x80 ? (n & 0x7F) | 0x80 : n));
                if (n < 0x80)
                    break;
            }
            out.insert(out.end(), value.begin(), value.end());
        }
    };
    for (const auto& row : kStoredFields)
        if (!isSlotField(row))
            visitField(d, 0, row, put);
    for (std::size_t slot = 0; slot < d.strPlayerData.size(); ++slot)
        for (const auto& row : kStoredFields)
            if (isSlotField(row))
                visitField(d, slot, row, put);
    return out;
}

// A distinct value per field, so a key or an offset wired to the wrong field shows up.
inline game::structProFileData distinctProFile(bool currentPlayerInRange) {
    game::structProFileData d = defaultProFile();
    int row = 0;
    for (const auto& field : kStoredFields) {
        ++row;
        visitField(d, 0, field, [row](auto& value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::int32_t>)
                value = 1000 + row;
            else if constexpr (std::is_same_v<V, double>)
                value = row / 64.0; // below 1, as volumes must be
            else
                value = "Name_" + std::to_string(row);
        });
    }
    // Upgrade levels stay within the cards' cap, the sub-level and the difficulty in their short
    // ranges, and apart from every other row's value.
    auto& slot = d.strPlayerData.at(0);
    slot.i_BoostLevel = 52;
    slot.i_AccelerationLevel = 53;
    slot.i_JumpLevel = 54;
    slot.i_CurentSubLevel = 0;
    slot.iDifficult = 2;
    if (currentPlayerInRange)
        d.iCurentPlayer = 0;
    return d;
}

// A profile whose every field follows from one counter, so a mix of two saves is detectable.
inline game::structProFileData profileFor(int k) {
    game::structProFileData d;
    d.iUseCurentProfile = k;
    d.iCurentPlayer = 0;
    d.OPTONS_iAntiAliasing = k + 1;
    d.OPTONS_iFullScren = k + 2;
    d.OPTONS_iVibration = k + 3;
    d.OPTONS_iScrHeight = k + 4;
    // Quarter steps of small numbers are exact in a float, so the preferences store keeps them too.
    const double base = k % 100000;
    d.OPTONS_dAspectRatio = base + 0.25;
    // Volumes and upgrade levels stay in their ranges, which loading enforces.
    d.OPTONS_dSoundVol = (k % 97) / 128.0;
    d.OPTONS_dMusicVol = (k % 89) / 128.0;
    d.OPTONS_dSFXVol = (k % 83) / 128.0;
    d.OPTONS_Sensitivity = base + 1.5;
    d.OPTONS_Rezerv_02 = base + 1.75;
    d.OPTONS_Rezerv_03 = base + 2.25;
    d.OPTONS_Rezerv_04 = base + 2.5;
    game::structPlayerData p;
    p.sPlayerName = "Player_" + std::to_string(k);
    int factor = 1;
    for (const auto& f : game::kPlayerIntFields)
        p.*f.field = k * factor++;
    p.i_BoostLevel = k % (game::kMaxUpgradeLevel + 1);
    p.i_AccelerationLevel = (k + 1) % (game::kMaxUpgradeLevel + 1);
    p.i_JumpLevel = (k + 2) % (game::kMaxUpgradeLevel + 1);
    p.i_CurentSubLevel = 0;
    p.iDifficult = k % 3;
    d.strPlayerData = {p};
    return d;
}

// Each test gets an empty data folder and a ProFile that has not initialised yet.
class ProFileTest : public testing::Test {
protected:
    void SetUp() override { game::ProFile::ResetForTest(); }
    void TearDown() override { game::ProFile::ResetForTest(); }

    // Starts the profile afresh on `saveSystem`, as a new launch of the game would.
    void launch(int saveSystem) {
        game::ProFile::ResetForTest();
        game::ProFile::Configure({dataDir(), saveSystem});
        game::ProFile::InitProFile();
    }

    fs::path dataDir() const { return m_dir.path() / "data"; }
    fs::path prefsFile() const { return dataDir() / "prefs.sqlite3"; }
    fs::path binaryFolder() const { return dataDir() / "Wendagrove_01"; }
    fs::path binaryFile() const { return binaryFolder() / "ProFile.dat"; }

private:
    test::TempDir m_dir;
};

} // namespace profile_test
