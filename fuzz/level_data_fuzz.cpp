// The level-file reader on any text: it either returns a level or throws LevelDataError naming the
// file; nothing else may escape, and a level it returns stays within the size cap.
#include "content/level_data.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const content::LevelData level = content::parseLevelData(text, "fuzz.json");
        std::size_t things = level.objects.size() + level.pickups.size();
        for (const auto& wall : level.walls)
            things += static_cast<std::size_t>(wall.columns) * static_cast<std::size_t>(wall.rows);
        if (things > 10000 || level.scene.empty())
            std::abort();
    } catch (const content::LevelDataError& e) {
        if (e.file() != "fuzz.json" || e.field().empty())
            std::abort();
    }
    return 0;
}
