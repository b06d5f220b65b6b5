/*
 * Turns haptic requests into motor commands for a backend and plays multi-step patterns on its own
 * clock. A pulse sends its first step at once and queues the rest with due times, while a
 * continuous haptic is one command whose remaining time is tracked. update() moves the clock,
 * sends the steps that are due and lets go of work whose owner is gone. An accepted request
 * replaces whatever was queued or tracked before it, and requests made while inactive or without a
 * backend are dropped.
 */
#include "platform/haptics/haptics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {
namespace {

// Strength rises and length grows from selection to heavy; success and failure are patterns a player
// tells apart by feel: two rising taps, three falling knocks.
constexpr std::array<RumbleStep, 1> kSelection{{{0.0, {0.0f, 0.30f, 0.04}}}};
constexpr std::array<RumbleStep, 1> kLight{{{0.0, {0.25f, 0.40f, 0.06}}}};
constexpr std::array<RumbleStep, 1> kMedium{{{0.0, {0.55f, 0.55f, 0.09}}}};
constexpr std::array<RumbleStep, 1> kHeavy{{{0.0, {1.0f, 0.75f, 0.14}}}};
// Each step reads {start, {low, high, length}}: the first tap ends at 0.07 s and the second starts
// at 0.12 s. Steps must stay in ascending start order, because update() stops at the first one not
// yet due, and the first must start at 0, because haptic() sends it without looking at its time.
constexpr std::array<RumbleStep, 2> kSuccess{{{0.0, {0.30f, 0.60f, 0.07}}, {0.12, {0.60f, 0.90f, 0.10}}}};
constexpr std::array<RumbleStep, 3> kFailure{
    {{0.0, {0.70f, 0.30f, 0.10}}, {0.16, {0.70f, 0.30f, 0.10}}, {0.32, {1.0f, 0.40f, 0.16}}}};

// The finite check comes first because clamp would let a NaN through to the motors.
float unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace

const char* hapticTypeName(HapticType type) {
    switch (type) {
    case HapticType::Selection:
        return "selection";
    case HapticType::Success:
        return "success";
    case HapticType::Failure:
        return "failure";
    case HapticType::LightImpact:
        return "light impact";
    case HapticType::MediumImpact:
        return "medium impact";
    case HapticType::HeavyImpact:
        return "heavy impact";
    }
    return "?";
}

std::span<const RumbleStep> pulsePattern(HapticType type) {
    switch (type) {
    case HapticType::Selection:
        return kSelection;
    case HapticType::Success:
        return kSuccess;
    case HapticType::Failure:
        return kFailure;
    case HapticType::LightImpact:
        return kLight;
    case HapticType::MediumImpact:
        return kMedium;
    case HapticType::HeavyImpact:
        return kHeavy;
    }
    // Reached only by a value outside the enum; a pattern must never be empty, since haptic()
    // takes its front.
    return kLight;
}

Rumble continuousRumble(float intensity, float sharpness, double seconds) {
    const float i = unit(intensity);
    const float s = unit(sharpness);
    // The two motors share the intensity: 0.8 at sharpness 0.25 gives low 0.6 and high 0.2.
    return Rumble{i * (1.0f - s), i * s, std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0};
}

void Haptics::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    if (!active)
        stopAll();
}

// Steps queued for the previous backend are forgotten, so the rest of an old pattern does not play
// on the new one.
void Haptics::setBackend(std::unique_ptr<HapticsBackend> backend) {
    m_pending.clear();
    m_continuous = Continuous{};
    m_backend = std::move(backend);
}

void Haptics::haptic(HapticType type, bool fallbackVibrate, bool alsoRumble, Component* owner,
                     int controller) {
    if (!m_active || !m_backend)
        return;
    HapticRequest request;
    request.kind = HapticRequest::Kind::Pulse;
    request.type = type;
    request.fallbackVibrate = fallbackVibrate;
    request.alsoRumble = alsoRumble;
    request.controller = controller;

    m_pending.clear();
    // If this stayed running, the death of the old haptic's owner would make update() send a stop
    // and cut the new pulse short.
    m_continuous = Continuous{};
    const auto pattern = pulsePattern(type);
    m_backend->rumble(request, pattern.front().rumble);
    // A failure pulse requested at clock 10.0 queues steps due at 10.16 and 10.32. Whether there
    // was an owner is stored separately, because an empty handle alone cannot tell "never had one"
    // from "destroyed since".
    for (std::size_t i = 1; i < pattern.size(); ++i)
        m_pending.push_back(
            Pending{m_clock + pattern[i].at, request, pattern[i].rumble, owner != nullptr, owner});
}

void Haptics::continuousHaptic(float intensity, float sharpness, float duration, HapticType fallback,
                               Component* owner, bool alsoRumble, int controller) {
    if (!m_active || !m_backend)
        return;
    if (!m_backend->supportsContinuous()) {
        haptic(fallback, false, alsoRumble, owner, controller);
        return;
    }
    HapticRequest request;
    request.kind = HapticRequest::Kind::Continuous;
    request.type = fallback;
    request.intensity = unit(intensity);
    request.sharpness = unit(sharpness);
    request.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0;
    request.alsoRumble = alsoRumble;
    request.controller = controller;

    m_pending.clear();
    m_backend->rumble(request, continuousRumble(intensity, sharpness, request.duration));
    // The remaining time is kept so that an owner destroyed after the rumble has run out does not
    // cause a stop.
    m_continuous = Continuous{true, request.duration, controller, owner != nullptr, owner};
}

void Haptics::stopAll() {
    m_pending.clear();
    m_continuous = Continuous{};
    if (m_backend)
        m_backend->stop(-1);
}

void Haptics::update(double seconds) {
    // A negative or non-finite frame time counts as zero, so the clock never runs backwards past
    // queued due times.
    const double dt = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    m_clock += dt;
    if (!m_backend)
        return;
    if (m_continuous.running) {
        m_continuous.left -= dt;
        // Tested before the time limit, so an owner lost in the very frame the haptic ends still
        // gets its stop sent.
        if (m_continuous.owned && !m_continuous.owner) {
            m_backend->stop(m_continuous.controller);
            m_continuous = Continuous{};
        } else if (m_continuous.left <= 1e-6) {
            m_continuous = Continuous{}; // the motor command carried its own length
        }
    }
    // Steps are in time order; a pattern whose owner is gone is dropped whole. The slack keeps summed
    // frame times (twelve of 0.01 s) from missing a step due at 0.12 s by a rounding error.
    std::size_t done = 0;
    // A long frame can make several steps due; they are sent in order within the same call.
    for (; done < m_pending.size() && m_pending[done].due <= m_clock + 1e-6; ++done) {
        const Pending& p = m_pending[done];
        if (!p.owned || p.owner)
            m_backend->rumble(p.request, p.rumble);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(done));
    // Steps not yet due are removed here as soon as their owner is gone, without waiting for their
    // time.
    std::erase_if(m_pending, [](const Pending& p) { return p.owned && !p.owner; });
}

} // namespace eng
