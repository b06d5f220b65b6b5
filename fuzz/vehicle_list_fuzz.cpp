// The vehicle-list reader on any text: it either returns a list the market can show and sell in order
// or throws LevelDataError naming the file and a field; nothing else may escape.
#include "content/level_data.h"

#include <cstdlib>
#include <string_view>

namespace {

bool inUnit(const glm::vec3& c) {
    return c.x >= 0.0f && c.x <= 1.0f && c.y >= 0.0f && c.y <= 1.0f && c.z >= 0.0f && c.z <= 1.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<content::VehicleEntry> list = content::parseVehicleList(text, "fuzz.json");
        if (list.empty() || list.front().price != 0)
            std::abort();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const content::VehicleEntry& v = list[i];
            if (v.name.empty() || !inUnit(v.paint) || !inUnit(v.trim) || !(v.chassisHeight >= 0.3f) ||
                !(v.chassisHeight <= 0.6f) || (i > 0 && v.price <= list[i - 1].price))
                std::abort();
        }
    } catch (const content::LevelDataError& e) {
        if (e.file() != "fuzz.json" || e.field().empty())
            std::abort();
    }
    return 0;
}
