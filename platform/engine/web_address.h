// The rule for opening a web address from the game: http:// or https:// with a host, and no control
// characters, spaces or quotes that another program might read as something else.
#pragma once

#include <string_view>

namespace eng {

bool isAllowedWebAddress(std::string_view url);

} // namespace eng
