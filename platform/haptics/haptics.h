// Haptic feedback: on/off, one-shot pulses of six kinds and continuous haptics. On the desktop the
// actuator is the gamepad's rumble, so every request rumbles the controller (the "also rumble" flag
// of a request only matters on a phone, where the phone itself vibrates). Backends: SDL gamepad
// rumble, and a recorder for tests. Timings run on real time.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <memory>
#include <span>
#include <vector>

namespace eng {

enum class HapticType { Selection, Success, Failure, LightImpact, MediumImpact, HeavyImpact };
const char* hapticTypeName(HapticType type);

// One motor command: the low-frequency (heavy) and high-frequency (light) motors, 0..1, for `seconds`.
struct Rumble {
    float low = 0.0f;
    float high = 0.0f;
    double seconds = 0.0;
};

// A pulse is a short pattern of rumbles, each starting `at` seconds after the request.
struct RumbleStep {
    double at = 0.0;
    Rumble rumble;
};
std::span<const RumbleStep> pulsePattern(HapticType type);
// Sharpness moves the strength from the heavy motor (0) to the light one (1).
Rumble continuousRumble(float intensity, float sharpness, double seconds);

// A request as the game made it.
struct HapticRequest {
    enum class Kind { Pulse, Continuous };
    Kind kind = Kind::Pulse;
    HapticType type = HapticType::LightImpact; // the pulse, or a continuous haptic's fallback
    float intensity = 0.0f;
    float sharpness = 0.0f;
    double duration = 0.0;
    bool fallbackVibrate = false;
    bool alsoRumble = false;
    int controller = -1; // -1: any controller
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Without continuous haptics a continuous request plays its fallback pulse.
    virtual bool supportsContinuous() const { return true; }
    // Replaces whatever rumbles on `controller` (-1: every controller).
    virtual void rumble(const HapticRequest& request, const Rumble& rumble) = 0;
    virtual void stop(int controller) = 0;
};

// Keeps every command it is given, for tests to assert what would be felt.
class RecordingHaptics final : public HapticsBackend {
public:
    struct Entry {
        HapticRequest request;
        Rumble rumble;
        bool stop = false;
        int controller = -1;
    };
    explicit RecordingHaptics(bool continuous = true) : m_continuous(continuous) {}

    bool supportsContinuous() const override { return m_continuous; }
    void rumble(const HapticRequest& request, const Rumble& rumble) override {
        m_entries.push_back({request, rumble, false, request.controller});
    }
    void stop(int controller) override { m_entries.push_back({{}, {}, true, controller}); }

    const std::vector<Entry>& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    bool m_continuous;
    std::vector<Entry> m_entries;
};

// Null when SDL's game controller support does not start (one log line).
std::unique_ptr<HapticsBackend> makeSdlRumbleHaptics();

class Haptics {
public:
    // Off drops what is pending and stops the motors.
    void setActive(bool active);
    bool active() const { return m_active; }

    // Without a backend requests are dropped.
    void setBackend(std::unique_ptr<HapticsBackend> backend);
    HapticsBackend* backend() const { return m_backend.get(); }

    // A pulse; the later steps of its pattern are dropped if `owner` is destroyed first. A new pulse
    // replaces the steps still pending.
    void haptic(HapticType type, bool fallbackVibrate = false, bool alsoRumble = false,
                Component* owner = nullptr, int controller = -1);
    // Rumbles for `duration` seconds; stops early when `owner` is destroyed.
    void continuousHaptic(float intensity, float sharpness, float duration,
                          HapticType fallback = HapticType::LightImpact, Component* owner = nullptr,
                          bool alsoRumble = false, int controller = -1);
    void stopAll();

    // Real seconds since the last frame; called by the engine.
    void update(double seconds);

private:
    struct Pending {
        double due = 0.0;
        HapticRequest request;
        Rumble rumble;
        bool owned = false;
        Handle<Component> owner;
    };
    struct Continuous {
        bool running = false;
        double left = 0.0;
        int controller = -1;
        bool owned = false;
        Handle<Component> owner;
    };

    std::unique_ptr<HapticsBackend> m_backend;
    bool m_active = true;
    double m_clock = 0.0;
    std::vector<Pending> m_pending;
    Continuous m_continuous;
};

} // namespace eng
