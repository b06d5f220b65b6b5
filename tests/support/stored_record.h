// The first player's record as a relaunch would read it from the store; the records in memory
// (the loaded profile and the working player record, which loading refills) are put back.
#pragma once

#include "persistence/profile.h"

namespace test {

inline game::structPlayerData storedPlayerRecord() {
    const game::structProFileData now = game::ProFile::str_ProFileData;
    const game::structPlayerData working = game::ProFile::str_PlayerData;
    game::ProFile::LoadProFile();
    game::structPlayerData out = game::ProFile::str_ProFileData.strPlayerData[0];
    game::ProFile::str_ProFileData = now;
    game::ProFile::str_PlayerData = working;
    return out;
}

} // namespace test
