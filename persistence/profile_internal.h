// Shared by the profile's source files; not for the rest of the game.
#pragma once

#include <filesystem>
#include <string_view>

namespace game::profile_internal {

// The data folder fixed at initialisation.
const std::filesystem::path& dataDir();
void setDataDir(std::filesystem::path dir);

// A stored current player outside the slots would make every later slot copy fail, and progress would
// never be saved again; such a value loads as slot 0.
void checkCurrentPlayer(int& currentPlayer, int slotCount, std::string_view source);

// Drop per-process store state (open preferences, the once-only error flags).
void closePrefsStore();
void resetBinaryState();

} // namespace game::profile_internal
