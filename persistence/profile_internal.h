// Shared by the profile's source files; not for the rest of the game.
// Tested through the profile's tests: tests/persistence/profile_store_faults_test.cpp (out-of-range fields
// repaired, logged and saved, in both stores), tests/persistence/profile_test.cpp (a current player outside
// the slots loads as slot 0 and saving still works) and tests/persistence/profile_save_faults_test.cpp.
#pragma once

#include "persistence/profile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace game::profile_internal {

// The data folder fixed at initialisation.
const std::filesystem::path& dataDir();
void setDataDir(std::filesystem::path dir);

// Brings every loaded field the game relies on into its range, one log line per field repaired; the
// repaired values reach the store with the next save. A current player outside the slots would make every
// later slot copy fail, and progress would never be saved again; such a value loads as slot 0.
void repairLoaded(structProFileData& data, int slotCount, std::string_view source);

// A field played with another value than the stored one (a level index or a vehicle that another
// content folder cannot hold): the stored value is what saves keep writing, until play changes the
// field. Cleared with the profile's state.
void holdStored(std::size_t slot, std::int32_t structPlayerData::*field, std::int32_t stored, std::int32_t played);
// What a save writes for `value` of `field` in `slot`: the held stored value while the field still
// holds what it was played as; once play has changed it, the value itself, and the hold is dropped.
std::int32_t storedValue(std::size_t slot, std::int32_t structPlayerData::*field, std::int32_t value);
void clearHeld();

// What the last save came to: a failed one leaves the profile unsaved, with its reason, until a later
// one succeeds.
void noteSave(bool ok, const std::string& problem);

// Drop per-process store state (open preferences, the once-only error flags).
void closePrefsStore();
void resetBinaryState();

} // namespace game::profile_internal
