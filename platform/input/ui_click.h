// Clicking a widget of the engine's scene by its object path ("Menu/Play"), for the autoplay bot
// and tests: the widget-level click of the UI finder, on the engine's own toolkit.
#pragma once

#include <string_view>

namespace eng {
class Engine;
} // namespace eng

namespace eng::ui {

// True when the widget at `path` exists, is shown and is the top-most one at its centre.
bool click(Engine& engine, std::string_view path);

} // namespace eng::ui
