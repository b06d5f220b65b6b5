// How numbers go into labels: the plain decimal text of a signed 32-bit integer. Sums and products
// are worked out wide and clamped into that range first, so a huge coin count reads as the largest
// number instead of wrapping round to a negative one.
#pragma once

#include <cstdint>
#include <string>

namespace game {

std::int32_t clampToInt32(std::int64_t value);
// "1234", "-3", "2147483647" for anything larger.
std::string numberText(std::int64_t value);
// A pop-up's text: "+" and the number, so a negative one reads "+-3".
std::string popupText(std::int64_t value);

} // namespace game
