// Shared by the profile tests: a fresh data folder per test, the defaults written out by hand, and
// helpers that build stored profiles without going through the code under test.
#pragma once

#include "persistence/profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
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

// The binary profile as an older build or another tool would have written it, slot after slot.
inline Bytes binaryProfile(const game::structProFileData& d) {
    Bytes out;
    for (std::int32_t v : {d.iUseCurentProfile, d.iCurentPlayer, d.OPTONS_iAntiAliasing, d.OPTONS_iFullScren,
                           d.OPTONS_iVibration, d.OPTONS_iScrHeight})
        putInt32(out, v);
    for (double v : {d.OPTONS_dAspectRatio, d.OPTONS_dSoundVol, d.OPTONS_dMusicVol, d.OPTONS_dSFXVol,
                     d.OPTONS_Sensitivity, d.OPTONS_Rezerv_02, d.OPTONS_Rezerv_03, d.OPTONS_Rezerv_04})
        putDouble(out, v);
    for (const auto& slot : d.strPlayerData) {
        for (auto n = static_cast<std::uint32_t>(slot.sPlayerName.size());; n >>= 7) {
            out.push_back(static_cast<std::uint8_t>(n >= 0x80 ? (n & 0x7F) | 0x80 : n));
            if (n < 0x80)
                break;
        }
        out.insert(out.end(), slot.sPlayerName.begin(), slot.sPlayerName.end());
        for (const auto& f : game::kPlayerIntFields)
            putInt32(out, slot.*f.field);
    }
    return out;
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
