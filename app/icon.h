// The game's icon: a few flat shapes (a sky tile, the sun, the ground, a ramp and the red rocket car
// with its flame) kept as one table, drawn into pixels for the window and the PNG icons, and written
// out as the scalable icon, so every size shows the same picture.
// Tested by tests/app/icon_test.cpp (the tree's SVG is this table's; colours land where the shapes are
// at every installed size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The shapes are laid out on a square of this many units, y down, as in the SVG.
inline constexpr int kIconUnits = 256;

// The sizes installed into the hicolor theme.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// `size` x `size` RGBA pixels, top row first, straight (not premultiplied) alpha; 4 x 4 samples a
// pixel, so edges are smooth at 16 px too. `size` is at least 1.
std::vector<std::uint8_t> drawIcon(int size);

// The same shapes as an SVG document.
std::string iconSvg();

} // namespace app
