// Changing one key of the settings file in place, for what the player chooses in the game (the
// language): the other lines, comments included, stay as they were.
#pragma once

#include "platform/store/files.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Far more than every setting with a long comment each; a larger file is not a settings file, and
// is not read.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// `text` with the line of `key` set to "key = value": the first such line replaced, any later ones
// dropped, or the line added at the end.
std::string withSetting(std::string_view text, std::string_view key, std::string_view value);

// Writes withSetting() of the file (or of nothing, when it does not exist) back atomically.
eng::IoResult saveSetting(const std::filesystem::path& file, std::string_view key, std::string_view value);

} // namespace app
