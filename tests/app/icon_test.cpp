// The icon's pixels at every installed size, and the scalable icon in the tree against the table both
// are drawn from.
#include "app/icon.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using Rgba = std::array<int, 4>;

Rgba pixelAt(const std::vector<std::uint8_t>& rgba, int size, int x, int y) {
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * size + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Points well inside one shape (in icon units, y down) are that shape's colour at every size, so
// the picture neither moves, flips nor stretches with the size; the corners stay see-through and
// the tile's edge is smoothed.
TEST(Icon, EachSizeShowsTheSamePicture) {
    struct Spot {
        const char* what;
        float x, y;
        Rgba colour;
        int smallest; // sizes below this draw the spot mixed with its neighbours
    };
    const Spot spots[] = {
        {"sky", 40, 40, {0x4a, 0xa8, 0xe8, 255}, 16},
        {"sun", 200, 56, {0xff, 0xd8, 0x4a, 255}, 16},
        {"ground", 128, 232, {0x5c, 0xb8, 0x5c, 255}, 16},
        {"ramp", 140, 180, {0x55, 0x5d, 0x66, 255}, 32},
        {"car body", 196, 108, {0xe5, 0x39, 0x2f, 255}, 32},
        {"outside the rounded corner", 2, 2, {0, 0, 0, 0}, 16},
        {"outside the far corner", 253, 253, {0, 0, 0, 0}, 16},
    };
    for (const int size : app::kIconSizes) {
        const std::vector<std::uint8_t> rgba = app::drawIcon(size);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size) * size * 4);
        for (const Spot& s : spots) {
            if (size < s.smallest)
                continue;
            SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(size) + " px");
            const int x = static_cast<int>(s.x * size / app::kIconUnits);
            const int y = static_cast<int>(s.y * size / app::kIconUnits);
            EXPECT_EQ(pixelAt(rgba, size, x, y), s.colour);
        }
        // The tile's left edge (8 units in) runs through the middle of the first pixel column at 16 px:
        // half covered. From 32 px a pixel is 8 units or less, so the edge leaves the pixels on either
        // side of it clear and whole.
        const int middle = size / 2;
        const auto column = [size](float units) { return static_cast<int>(units * size / app::kIconUnits); };
        if (size == 16) {
            EXPECT_EQ(pixelAt(rgba, size, 0, middle)[3], 128);
        } else {
            EXPECT_EQ(pixelAt(rgba, size, column(4), middle)[3], 0) << size;
            EXPECT_EQ(pixelAt(rgba, size, column(20), middle)[3], 255) << size;
        }
    }
}

// The SVG in the tree is what the table writes, so the scalable icon cannot drift from the PNGs and
// the window's icon: after a change to the shapes, `boostrun-icons --svg > desktop/boostrun.svg`.
TEST(Icon, TheTreesScalableIconIsTheTablesDrawing) {
    const std::string svg = test::readText(BOOSTRUN_DESKTOP_DIR "/boostrun.svg");
    EXPECT_EQ(svg, app::iconSvg());
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

} // namespace
