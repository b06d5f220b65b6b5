// What an SDL event means to the game: a pure mapping, so every rule (which keys are "Fire1", that
// touch-made mouse events are dropped, key repeats, Alt+Enter) is tested without a display.
#pragma once

#include "platform/input/input_event.h"

union SDL_Event;

namespace eng {

struct SdlEventContext {
    int windowWidth = 1280; // touch positions come normalised to the window
    int windowHeight = 720;
};

InputEvent translateSdlEvent(const SDL_Event& event, const SdlEventContext& context);

} // namespace eng
