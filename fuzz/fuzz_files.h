// What the file-reading fuzz targets share: a private scratch folder for the process and a quiet log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

// Made once per process and removed at exit.
const std::filesystem::path& scratchDir();
void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);
// Empties the scratch folder (files moved aside included) so every input starts alike.
void clearScratch();
// Nothing is printed for each input: the log would cost more than the load.
void quietLog();

} // namespace fuzz
