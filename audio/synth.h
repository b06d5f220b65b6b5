// The small synthesiser the game's sounds are made with: oscillators from a sine table, envelopes,
// noise, a state-variable filter, and mono buses that wrap around their end, so a loop rendered into
// one has no seam (a note that rings past the end carries on at the start).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace game::synth {

inline constexpr int kRate = 44100;

// MIDI note number to hertz (69 = A4 = 440 Hz).
float noteHz(float midi);

namespace detail {
inline constexpr int kTableBits = 11;
inline constexpr int kTableSize = 1 << kTableBits;

// Taylor series after folding into -pi..pi; good to 1e-6, and computed by the compiler.
constexpr double taylorSin(double x) {
    constexpr double pi = 3.14159265358979323846;
    while (x > pi)
        x -= 2 * pi;
    while (x < -pi)
        x += 2 * pi;
    double term = x, sum = x;
    for (int n = 1; n < 12; ++n) {
        term *= -x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
constexpr std::array<float, kTableSize + 1> makeSineTable() {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
        t[static_cast<std::size_t>(i)] =
            static_cast<float>(taylorSin(2 * 3.14159265358979323846 * i / kTableSize));
    return t;
}
inline constexpr auto kSineTable = makeSineTable();
} // namespace detail

// A phase as a fraction of a cycle in 32 bits: it wraps by itself, and stepping it is an integer add.
using Phase = std::uint32_t;
inline constexpr double kPhasePerCycle = 4294967296.0;
inline Phase phaseStep(double hz) {
    return static_cast<Phase>(static_cast<std::int64_t>(hz / kRate * kPhasePerCycle));
}

// sin(2 pi phase), from the table with linear interpolation.
inline float sinePhase(Phase phase) {
    constexpr int shift = 32 - detail::kTableBits;
    const std::uint32_t i = phase >> shift;
    const float frac =
        static_cast<float>(phase & ((1u << shift) - 1u)) * (1.0f / static_cast<float>(1u << shift));
    const float a = detail::kSineTable[i];
    return a + frac * (detail::kSineTable[i + 1] - a);
}

// sin(2 pi x) for x in cycles.
inline float sine(double cycles) {
    double f = cycles - static_cast<double>(static_cast<std::int64_t>(cycles));
    if (f < 0.0)
        f += 1.0;
    return sinePhase(static_cast<Phase>(f * kPhasePerCycle));
}

// Deterministic white noise in -1..1, so every launch synthesises the same sounds.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    float next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(static_cast<std::int32_t>(m_state)) * (1.0f / 2147483648.0f);
    }
    // Uniform in lo..hi.
    float range(float lo, float hi) { return lo + (hi - lo) * (0.5f + 0.5f * next()); }

private:
    std::uint32_t m_state;
};

// Zero-delay-feedback state-variable filter: low, band and high pass at once, stable at any cutoff.
class Svf {
public:
    void set(float cutoffHz, float q);
    void process(float in) {
        const float v3 = in - m_ic2;
        const float v1 = m_a1 * m_ic1 + m_a2 * v3;
        const float v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
        m_ic1 = 2.0f * v1 - m_ic1;
        m_ic2 = 2.0f * v2 - m_ic2;
        m_low = v2;
        m_band = v1;
        m_high = in - m_k * v1 - v2;
    }
    float low() const { return m_low; }
    float band() const { return m_band; }
    float high() const { return m_high; }

private:
    float m_a1 = 0, m_a2 = 0, m_a3 = 0, m_k = 1;
    float m_ic1 = 0, m_ic2 = 0;
    float m_low = 0, m_band = 0, m_high = 0;
};

// Attack, exponential decay towards a sustain level, and a linear release after the note's length
// (or after the attack, for a note shorter than that).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f; // time constant in seconds; 0 holds the level
    float sustain = 1.0f;
    float release = 0.05f;

    float at(float t, float length) const;
    float tail(float length) const { return (length > attack ? length : attack) + release; }
};

// One partial of an additive tone: frequency ratio, level, and its own decay (0 = none) for plucks
// and bells whose upper partials die first.
struct Partial {
    float ratio = 1.0f;
    float level = 1.0f;
    float decay = 0.0f;
};

struct Timbre {
    std::vector<Partial> partials{{1.0f, 1.0f, 0.0f}};
    Envelope envelope;
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
    float glideSemitones = 0.0f; // starts this far off and glides to the note
    float glideTime = 0.0f;
};

class Bus {
public:
    Bus(double seconds, bool wrap);
    int frames() const { return static_cast<int>(m_samples.size()); }
    bool wraps() const { return m_wrap; }
    float* data() { return m_samples.data(); }
    const std::vector<float>& samples() const { return m_samples; }
    std::vector<float>& samples() { return m_samples; }

    void add(std::int64_t frame, float value) {
        const auto n = static_cast<std::int64_t>(m_samples.size());
        if (m_wrap) {
            frame %= n;
            if (frame < 0)
                frame += n;
        } else if (frame < 0 || frame >= n) {
            return;
        }
        m_samples[static_cast<std::size_t>(frame)] += value;
    }

    // Instruments.
    void tone(double start, float length, float hz, float level, const Timbre& timbre);
    // Two-operator FM: a bell when the index decays, a brass-like stab when it rises.
    void fm(double start, float length, float hz, float level, float ratio, float index, float indexDecay,
            const Envelope& envelope);
    // Filtered noise with its band centre gliding from `fromHz` to `toHz`.
    enum class Filter { Low, Band, High };
    void noise(double start, float length, float level, Filter filter, float fromHz, float toHz, float q,
               const Envelope& envelope, std::uint32_t seed);
    // A noise bed under a whole loop: the noise, its filter sweep (`sweepOctaves` about `hz`) and its
    // swell repeat a whole number of times per bus, and the filter runs round twice, so there is no seam.
    void noiseBed(float level, Filter filter, float hz, float q, float sweepOctaves, int sweepCycles,
                  float swellDepth, int swellCycles, std::uint32_t seed);
    void kick(double start, float level);
    void snare(double start, float level, std::uint32_t seed);
    void hat(double start, float level, bool open, std::uint32_t seed);

    // Adds `other` (a phrase rendered once) starting at `start`, so repeated bars cost one rendering.
    void mixIn(const Bus& other, double start, float gain);

    // Effects over the whole bus; on a wrapping bus they run round twice so their tails wrap too.
    void echo(float delaySeconds, float feedback, float wet, float damping);
    void lowpass(float cutoffHz);

private:
    std::vector<float> m_samples;
    bool m_wrap;
    std::array<std::vector<float>, 3> m_scratch; // per-note buffers, kept between notes
};

// Interleaved stereo, built from panned buses.
class Stereo {
public:
    Stereo(double seconds, bool wrap);
    int frames() const { return m_frames; }
    // pan -1 (left) .. 1 (right), equal power; `widthMs` delays the right side for a wider image.
    void mix(const Bus& bus, float gain, float pan, float widthMs = 0.0f);
    std::vector<float>& samples() { return m_samples; }

private:
    int m_frames;
    bool m_wrap;
    std::vector<float> m_samples;
};

// Scales so the largest magnitude is `peak`; silence stays silence.
void normalise(std::vector<float>& samples, float peak);
// Ramps the first and last `seconds` to zero, so a one-shot can neither start nor end with a click.
void fadeEdges(std::vector<float>& samples, int channels, float seconds);

} // namespace game::synth
