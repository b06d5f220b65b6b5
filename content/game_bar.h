// The game's screen: one object with the panel orchestrator and every panel it knows (main menu,
// run HUD, pause, results, help, boost gauge, pop-ups, fader), wired together. Each level scene calls
// it; the first call's object survives scene loads and later copies remove themselves.
// Tested by tests/content/screen_builder_test.cpp (the whole tree it builds, pinned object by object),
// tests/content/screens_test.cpp (the panels as a player reaches them; a copy from a reloaded scene removes
// itself) and tests/content/screens_gl_test.cpp.
#pragma once

#include "content/level_data.h"
#include "platform/scene/scene.h"

#include <string_view>
#include <vector>

namespace game {
class GameBarManager;
}

namespace content {

// The game's web address, set when the game is built (the cache variable BOOSTRUN_WEBSITE); empty
// unless one is given.
extern const char* const kWebsite;

// `vehicles` fills the car market, in the order they are bought. The menu has a web button opening
// `website` only when there is one: no button is better than a dead link.
game::GameBarManager& buildGameBar(eng::Scene& scene, const std::vector<VehicleEntry>& vehicles = {},
                                   std::string_view website = kWebsite);

} // namespace content
