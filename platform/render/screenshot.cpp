/*
 * Encodes an RGBA picture to PNG in memory and hands the finished bytes to the file store, and
 * picks a file name that is not yet taken.
 */
#include "platform/render/screenshot.h"

// The one place the PNG writer's code is compiled; static, so it cannot clash with another copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <string>

namespace eng {

IoResult writePng(const std::filesystem::path& file, glm::ivec2 size, const std::vector<std::uint8_t>& rgba) {
    // Widening size.x first makes the whole product std::size_t instead of int; a 2x2 picture must
    // bring exactly 16 bytes.
    if (size.x <= 0 || size.y <= 0 || rgba.size() != static_cast<std::size_t>(size.x) * size.y * 4)
        return {false, file.string() + ": no picture to write"};
    std::vector<std::uint8_t> png;
    // The encoder takes a plain function pointer, so the lambda captures nothing and receives the
    // output vector through the context argument.
    const auto append = [](void* context, void* data, int bytes) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), p, p + bytes);
    };
    if (!stbi_write_png_to_func(append, &png, size.x, size.y, 4, rgba.data(), size.x * 4))
        return {false, file.string() + ": PNG encoding failed"};
    return writeFileAtomically(file, png);
}

std::filesystem::path screenshotPath(const std::filesystem::path& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("screenshot-") + stamp;
    std::filesystem::path candidate = folder / (base + ".png");
    // Nothing reserves the name, so the picture has to be written before a second call in the same
    // second can see it as taken.
    for (int n = 2; std::filesystem::exists(candidate); ++n)
        candidate = folder / (base + "-" + std::to_string(n) + ".png");
    return candidate;
}

} // namespace eng
