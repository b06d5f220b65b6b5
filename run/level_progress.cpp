/*
 * Settles a finished run: a win moves the saved level counters on and copies them to the shared
 * game state, and the run's coins are either added to the saved total or dropped.
 */
#include "run/level_progress.h"

#include "core/coins.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"

#include <cstdint>
#include <limits>

namespace game {

void advanceLevelAfterWin(int questCount, int wrapTo) {
    structPlayerData& record = ProFile::str_PlayerData;
    if (record.i_TotalLevelCount < std::numeric_limits<std::int32_t>::max())
        record.i_TotalLevelCount += 1;
    // Loaded values are repaired to their ranges, but the record may be set from anywhere: nothing
    // here may overflow.
    if (record.i_CurentSubLevel < std::numeric_limits<std::int32_t>::max())
        record.i_CurentSubLevel += 1;
    // A stored 0 has just become 1, so a single win moves on to the next level.
    if (record.i_CurentSubLevel >= 1) {
        record.i_CurentSubLevel = 0;
        if (record.i_CurentLevel < std::numeric_limits<std::int32_t>::max())
            record.i_CurentLevel += 1;
    }
    // With questCount 10, a win on level 9 gives 10 > 9 and stores wrapTo, which is not
    // range-checked itself.
    if (record.i_CurentLevel > questCount - 1 || record.i_CurentLevel < 0)
        record.i_CurentLevel = wrapTo;
    if (GameParameter* state = GameParameter::instace) {
        state->i_TotalLevelCount = record.i_TotalLevelCount;
        state->i_CurentLevel = record.i_CurentLevel;
        state->i_CurentSubLevel = record.i_CurentSubLevel;
    }
}

void bankRunCoins(int times) {
    GameParameter* state = GameParameter::instace;
    if (!state)
        return;
    structPlayerData& record = ProFile::str_PlayerData;
    // Widened before multiplying, so the product is formed in 64 bits; it must read the run's
    // coins before they are cleared.
    record.iCoins = addCoinsSaturating(record.iCoins, static_cast<long long>(state->iCurentCoins) * times);
    state->ClearRunCoins();
    state->b_RunCoinsFinal = false;
    state->iUpdateHut = 1; // the coin pill counts saved and run coins: both just changed
}

// Leaves the saved record untouched and, unlike bankRunCoins, zeroes the score too.
void clearFailedRun() {
    if (GameParameter* state = GameParameter::instace) {
        state->iScores = 0;
        state->ClearRunCoins();
        state->b_RunCoinsFinal = false;
        state->iUpdateHut = 1;
    }
}

} // namespace game
