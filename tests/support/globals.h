// Puts every game singleton and the static profile back to their start-up state between tests.
#pragma once

namespace game {

void resetGlobalsForTest();

} // namespace game
