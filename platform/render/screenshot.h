// Pictures of the frame as PNG files.
#pragma once

#include "platform/store/files.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

namespace eng {

// A frame read back from the window: RGBA, top row first.
struct Picture {
    glm::ivec2 size{0};
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + x) * 4;
    }
};

// `rgba` holds size.x * size.y pixels, top row first. Written beside and renamed over the target,
// so an interrupted write never leaves half a picture.
IoResult writePng(const std::filesystem::path& file, glm::ivec2 size, const std::vector<std::uint8_t>& rgba);

// "screenshot-YYYYMMDD-HHMMSS.png" in `folder` at local time `when`, with "-2", "-3", ... added
// when that name is taken (two presses in one second keep both pictures).
std::filesystem::path screenshotPath(const std::filesystem::path& folder, std::time_t when);

} // namespace eng
