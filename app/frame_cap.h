// The pace of a played game: vsync, a frame cap (--fps), or both.
// Tested by tests/app/frame_cap_test.cpp.
#pragma once

#include <chrono>

namespace app {

using PaceClock = std::chrono::steady_clock;

// How long a frame lasts at the least: 1 s / fps with a cap; with none (fps 0), nothing when vsync
// paces the swap or was turned off, and a 60th of a second when vsync was wanted but is not in effect
// (no window, or a driver that refuses it), so the game does not spin a core for frames nobody sees.
PaceClock::duration framePeriod(int fps, bool vsyncWanted, bool vsyncInEffect);

// The deadline after `deadline`, with the frame done at `now`: one period on, so the rate holds while
// frames take part of the period; a frame that ran past it starts the count from `now` instead of
// hurrying the next ones to catch up.
PaceClock::time_point nextDeadline(PaceClock::time_point deadline, PaceClock::time_point now,
                                   PaceClock::duration period);

} // namespace app
