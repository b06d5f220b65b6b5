// Puts every game singleton and the static profile back to their start-up state between tests.
// Each game folder's test support registers the reset of its own singletons, so a test executable
// resets exactly the folders it links.
#pragma once

namespace game {

void resetGlobalsForTest();

// A static of this type in a folder's reset source adds that folder's reset to the list.
struct GlobalsReset {
    explicit GlobalsReset(void (*reset)());
};

} // namespace game
