// The loop clock: scaled frame time, the game clock and the fixed physics step with its accumulator.
#pragma once

#include <cstdint>

namespace eng {

class Time {
public:
    static constexpr double kFixedStep = 0.02;
    // A stall (debugger, window drag, slow disk) must slow the game down rather than flood it with steps.
    static constexpr double kMaxFrameDelta = 0.333;

    // Starts a frame that took `realSeconds`; returns how many fixed steps the frame runs.
    int beginFrame(double realSeconds);

    float deltaTime() const { return static_cast<float>(m_delta); }
    float unscaledDeltaTime() const { return static_cast<float>(m_unscaledDelta); }
    float fixedDeltaTime() const { return static_cast<float>(kFixedStep); }
    // Game clock: scaled seconds since start. Stands still while the time scale is 0.
    double time() const { return m_time; }
    double realTime() const { return m_realTime; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale);
    // Holds the game clock still for `seconds` of real time from the next frame on (a hit-stop): the
    // frames go on, the fixed steps and the scaled time wait. A second call while one runs keeps the
    // longer of the two rather than adding them.
    void hitStop(double seconds);
    double hitStopLeft() const { return m_hold; }
    std::uint64_t frameCount() const { return m_frames; }
    std::uint64_t fixedStepCount() const { return m_fixedSteps; }
    // Scaled time not yet consumed by fixed steps; always below one step after beginFrame.
    double accumulator() const { return m_accumulator; }

private:
    double m_delta = 0.0;
    double m_unscaledDelta = 0.0;
    double m_time = 0.0;
    double m_realTime = 0.0;
    double m_accumulator = 0.0;
    float m_timeScale = 1.0f;
    double m_hold = 0.0;
    std::uint64_t m_frames = 0;
    std::uint64_t m_fixedSteps = 0;
};

} // namespace eng
