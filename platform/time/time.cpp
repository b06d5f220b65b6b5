#include "platform/time/time.h"

#include <algorithm>
#include <cmath>

namespace eng {

int Time::beginFrame(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0.0)
        realSeconds = 0.0;
    m_realTime += realSeconds;
    m_unscaledDelta = std::min(realSeconds, kMaxFrameDelta);
    // A hit-stop eats the start of the frame's time; what is left of the frame runs as usual.
    const double held = std::min(m_hold, m_unscaledDelta);
    m_hold -= held;
    m_delta = (m_unscaledDelta - held) * m_timeScale;
    m_time += m_delta;
    m_accumulator += m_delta;
    ++m_frames;

    // A tiny tolerance keeps 0.04 s from giving one step plus a remainder of 0.0199999.
    const double steps = std::floor((m_accumulator + 1e-9) / kFixedStep);
    m_accumulator = std::max(0.0, m_accumulator - steps * kFixedStep);
    m_fixedSteps += static_cast<std::uint64_t>(steps);
    return static_cast<int>(steps);
}

void Time::hitStop(double seconds) {
    if (std::isfinite(seconds))
        m_hold = std::max(m_hold, std::min(seconds, kMaxFrameDelta));
}

void Time::setTimeScale(float scale) {
    m_timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
}

} // namespace eng
