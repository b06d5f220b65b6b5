// What the profile fuzz targets check after every load: one whole profile, every field the game relies
// on in its range, and a save followed by a load giving the same profile bit for bit.
#pragma once

#include "persistence/profile.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline void check(bool ok) {
    if (!ok)
        std::abort();
}

inline void checkRanges() {
    const auto& d = game::ProFile::str_ProFileData;
    check(d.strPlayerData.size() == 1 && d.iCurentPlayer == 0);
    for (double v : {d.OPTONS_dSoundVol, d.OPTONS_dMusicVol, d.OPTONS_dSFXVol})
        check(std::isfinite(v) && v >= 0.0 && v <= 1.0);
    const auto& p = game::ProFile::str_PlayerData;
    check(p == d.strPlayerData.front());
    check(p.iCoins >= 0 && p.i_CurentLevel >= 0 && p.i_TotalLevelCount >= 0);
    for (int level : {p.i_BoostLevel, p.i_AccelerationLevel, p.i_JumpLevel})
        check(level >= 0 && level <= game::kMaxUpgradeLevel);
}

// The profile's fields as bits, so a NaN compares equal to itself.
inline std::string profileBits() {
    const auto& d = game::ProFile::str_ProFileData;
    std::string out;
    auto put = [&](auto value) {
        const auto bits = std::bit_cast<std::array<char, sizeof value>>(value);
        out.append(bits.begin(), bits.end());
    };
    for (const auto& f : game::kOptionIntFields)
        put(d.*f.field);
    for (const auto& f : game::kOptionDoubleFields)
        put(d.*f.field);
    for (const auto& slot : d.strPlayerData) {
        out += slot.sPlayerName + '\0';
        for (const auto& f : game::kPlayerIntFields)
            put(slot.*f.field);
    }
    return out;
}

// Loads the profile from `dataDir` with `saveSystem`, checks it, saves it and loads it again.
inline void loadSaveLoad(const std::filesystem::path& dataDir, int saveSystem) {
    game::ProFile::ResetForTest();
    game::ProFile::Configure({dataDir, saveSystem, 5});
    game::ProFile::InitProFile();
    checkRanges();
    const std::string loaded = profileBits();
    game::ProFile::SaveProFile();

    game::ProFile::ResetForTest();
    game::ProFile::InitProFile();
    checkRanges();
    check(profileBits() == loaded);
    game::ProFile::ResetForTest();
}

} // namespace fuzz
