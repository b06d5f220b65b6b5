// Clicking a widget of the engine's scene by its object path ("Menu/Play"), for the autoplay bot
// and tests: the widget-level click of the UI finder, on the engine's own toolkit.
// Tested by tests/platform/ui/pointer_test.cpp (a click by path reaches the button; a missing or hidden one
// is refused) and tests/platform/audio/ui_sound_player_test.cpp.
#pragma once

#include <string_view>

namespace eng {
class Engine;
} // namespace eng

namespace eng::ui {

// True when the widget at `path` exists, is shown and is the top-most one at its centre.
bool click(Engine& engine, std::string_view path);

} // namespace eng::ui
