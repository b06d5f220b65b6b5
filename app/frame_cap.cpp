/*
 * Works out how long a frame must last at the least and when the next one is due.
 */
#include "app/frame_cap.h"

#include <algorithm>

namespace app {

PaceClock::duration framePeriod(int fps, bool vsyncWanted, bool vsyncInEffect) {
    if (fps > 0)
        return std::chrono::duration_cast<PaceClock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (vsyncWanted && !vsyncInEffect)
        return std::chrono::duration_cast<PaceClock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    return PaceClock::duration::zero();
}

PaceClock::time_point nextDeadline(PaceClock::time_point deadline, PaceClock::time_point now,
                                   PaceClock::duration period) {
    // With a 16 ms period and a deadline of 100 ms, a frame done at 110 gives 116, one done at 130
    // gives 130.
    return std::max(deadline + period, now);
}

} // namespace app
