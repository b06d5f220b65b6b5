// What leading on from a results panel does to the player's progress, shared by the plain results
// button and the rewarded-video buttons (they differ only in where the level index wraps and how
// often the run's coins are banked).
#pragma once

namespace game {

// A won run: one more completed run, the sub-level counter back to 0 and the next quest; past the
// last of `questCount` quests the index becomes `wrapTo`. The counters are copied into the global
// state. Nothing is saved here.
void advanceLevelAfterWin(int questCount, int wrapTo);

// Adds the run's coins `times` times to the saved coins (held to the 32-bit range) and empties them.
void bankRunCoins(int times);

// A failed run loses its score and coins.
void clearFailedRun();

} // namespace game
