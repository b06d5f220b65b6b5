/*
 * Renders notes, noise and drums by adding samples into mono buses, which are then filtered,
 * echoed and panned into a stereo buffer. An instrument takes its frame count from the envelope's
 * tail, computes its samples and, apart from the noise bed, writes them through a Cursor, which
 * decides what happens at the bus's ends. The effects rewrite the whole bus, so they act only on
 * what was added before them. The scratch buffers belong to the bus and are overwritten by the
 * next note, so one bus cannot render two notes at the same time.
 */
#include "audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace game::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Writes successive frames from a start frame, wrapping round a looping bus.
class Cursor {
public:
    Cursor(std::vector<float>& samples, std::int64_t frame, bool wrap)
        : m_data(samples.data()), m_n(static_cast<std::int64_t>(samples.size())), m_wrap(wrap) {
        if (wrap && m_n > 0) {
            // Brings a start outside the bus into it. The remainder keeps the sign of the frame,
            // hence the second step: with 100 frames, 250 becomes 50, and -130 becomes -30 and
            // then 70.
            frame %= m_n;
            if (frame < 0)
                frame += m_n;
        }
        m_i = frame;
    }
    void put(float v) {
        // Without wrapping, frames outside the bus are dropped but the position still advances, so
        // a note that starts before frame 0 is heard from its middle.
        if (m_i >= 0 && m_i < m_n)
            m_data[m_i] += v;
        // One subtraction is enough, because a wrapped position starts inside the bus and moves by
        // one.
        if (++m_i >= m_n && m_wrap)
            m_i -= m_n;
    }

private:
    float* m_data;
    std::int64_t m_n;
    bool m_wrap;
    std::int64_t m_i;
};

std::int64_t frameAt(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * kRate));
}

// Rounds up so that the last partial frame of a tail is kept; a negative duration gives no frames.
int framesFor(float seconds) {
    return std::max(0, static_cast<int>(std::ceil(seconds * kRate)));
}

// The envelope of one note, sample by sample, by recurrences rather than an exp() per sample.
void envelopeOf(const Envelope& e, float length, int n, std::vector<float>& env) {
    env.resize(static_cast<std::size_t>(n));
    const int attackEnd = static_cast<int>(e.attack * kRate);
    const int lengthEnd =
        std::max(attackEnd, static_cast<int>(length * kRate)); // the attack always completes
    // Multiplying by this once per sample gives exp(-t / decay) after t seconds: with a decay of
    // 0.1 the level is down to about 37% of its range after 4410 samples. A decay of 0 leaves the
    // level at 1 and the sustain unused.
    const float step = e.decay > 0.0f ? std::exp(-1.0f / (e.decay * kRate)) : 1.0f;
    float fall = 1.0f; // (level - sustain) / (1 - sustain) once the attack is over
    float held = 0.0f;
    for (int i = 0; i < n; ++i) {
        float v;
        if (i <= lengthEnd) {
            // With no attack this branch is never entered, so attackEnd cannot divide by zero.
            if (i < attackEnd) {
                v = static_cast<float>(i) / static_cast<float>(attackEnd);
            } else if (e.decay > 0.0f) {
                v = e.sustain + (1.0f - e.sustain) * fall;
                fall *= step;
            } else {
                v = 1.0f;
            }
            // Remembers the last level before the release, which then starts from there without a
            // jump even if the decay was still under way.
            held = v;
        } else {
            const float r =
                e.release > 0.0f ? 1.0f - static_cast<float>(i - lengthEnd) / (e.release * kRate) : 0.0f;
            v = r > 0.0f ? held * r : 0.0f;
        }
        env[static_cast<std::size_t>(i)] = v;
    }
}

} // namespace

float noteHz(float midi) {
    // Twelve semitones double the frequency: 81 is one octave above 69 and gives 880 Hz.
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

void Svf::set(float cutoffHz, float q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff is held at
    // 19845 Hz at most.
    const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kRate);
    const float g = std::tan(std::numbers::pi_v<float> * fc / kRate);
    // The damping is the inverse of q; the floor avoids a division by zero and limits the damping
    // to 20. Only coefficients change here, so the filter can be retuned in mid-signal without
    // losing its state.
    m_k = 1.0f / std::max(q, 0.05f);
    m_a1 = 1.0f / (1.0f + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
}

// The same curve as envelopeOf, in closed form for a single moment; a change to one needs the same
// change in the other. Times are in seconds from the note's start.
float Envelope::at(float t, float length) const {
    if (t < 0.0f)
        return 0.0f;
    const float hold = std::max(length, attack);
    // With attack 0.01, decay 0.1 and sustain 0.5, the level at 0.11 s is 0.5 + 0.5 * 0.368, about
    // 0.68.
    auto held = [&](float u) {
        const float a = attack > 0.0f ? std::min(1.0f, u / attack) : 1.0f;
        if (decay <= 0.0f || u <= attack)
            return a;
        return sustain + (1.0f - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t <= hold)
        return held(t);
    if (release <= 0.0f)
        return 0.0f;
    const float r = 1.0f - (t - hold) / release;
    // The release scales the level reached at the end of the hold, not full level, so the two
    // parts meet.
    return r > 0.0f ? held(hold) * r : 0.0f;
}

Bus::Bus(double seconds, bool wrap)
    : m_samples(static_cast<std::size_t>(frameAt(seconds)), 0.0f), m_wrap(wrap) {}

// Sums the partials first and applies the envelope once to the sum. Scratch slot 0 holds the
// envelope, slot 1 the bend and slot 2 the note, so the three must stay distinct.
void Bus::tone(double start, float length, float hz, float level, const Timbre& timbre) {
    const int n = framesFor(timbre.envelope.tail(length));
    std::vector<float>& env = m_scratch[0];
    envelopeOf(timbre.envelope, length, n, env);
    const bool bends = timbre.vibratoHz > 0.0f || timbre.glideTime > 0.0f;
    // Pitch bend as a factor per sample, shared by the partials.
    std::vector<float>& bend = m_scratch[1];
    if (bends) {
        bend.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            float semis = 0.0f;
            // The vibrato grows to its full depth over the first 0.15 s, so the note begins on
            // pitch unless it also glides.
            if (timbre.vibratoHz > 0.0f)
                semis += timbre.vibratoSemitones * sine(timbre.vibratoHz * t) * std::min(1.0f, t / 0.15f);
            // The offset shrinks linearly in semitones: a glide from -12 is at -6 halfway through,
            // which makes the bend factor about 0.71.
            if (timbre.glideTime > 0.0f && t < timbre.glideTime)
                semis += timbre.glideSemitones * (1.0f - t / timbre.glideTime);
            bend[static_cast<std::size_t>(i)] = std::exp2(semis / 12.0f);
        }
    }
    // Partial by partial into a contiguous scratch note, then the note into the bus in one pass.
    std::vector<float>& note = m_scratch[2];
    note.assign(static_cast<std::size_t>(n), 0.0f);
    float* out = note.data();
    for (const Partial& partial : timbre.partials) {
        const float partialHz = hz * partial.ratio;
        if (partialHz >= 0.45f * kRate)
            continue; // would fold back as a wrong, harsh tone
        // At 440 Hz this is about 42.85 million of the 2^32 units in a cycle. The unsigned phase
        // overflows exactly at the end of a cycle, so the loops need no wrap test.
        const Phase inc = phaseStep(partialHz);
        const float step = partial.decay > 0.0f ? std::exp(-1.0f / (partial.decay * kRate)) : 1.0f;
        float d = level * partial.level;
        Phase phase = 0;
        // The bend lookup and the decay multiply are needed only by some timbres, so each case has
        // its own loop; all three add the same kind of partial.
        if (bends) {
            const float incF = static_cast<float>(inc);
            for (int i = 0; i < n; ++i) {
                out[i] += d * sinePhase(phase);
                phase +=
                    static_cast<Phase>(static_cast<std::int64_t>(incF * bend[static_cast<std::size_t>(i)]));
                d *= step;
            }
        } else if (step == 1.0f) {
            for (int i = 0; i < n; ++i) {
                out[i] += d * sinePhase(phase);
                phase += inc;
            }
        } else {
            for (int i = 0; i < n; ++i) {
                out[i] += d * sinePhase(phase);
                phase += inc;
                d *= step;
            }
        }
    }
    Cursor bus(m_samples, frameAt(start), m_wrap);
    for (int i = 0; i < n; ++i)
        bus.put(env[static_cast<std::size_t>(i)] * out[i]);
}

void Bus::fm(double start, float length, float hz, float level, float ratio, float index, float indexDecay,
             const Envelope& envelope) {
    const int n = framesFor(envelope.tail(length));
    std::vector<float>& env = m_scratch[0];
    envelopeOf(envelope, length, n, env);
    const float step = indexDecay > 0.0f ? std::exp(-1.0f / (indexDecay * kRate)) : 1.0f;
    // An index of 2 pi radians swings the carrier by one whole cycle, 2^32 units. As it decays the
    // tone closes in on a plain sine.
    float idx = index / kTwoPi * static_cast<float>(kPhasePerCycle); // radians of swing, as phase
    Phase pc = 0, pm = 0;
    const Phase ic = phaseStep(hz), im = phaseStep(hz * ratio);
    Cursor out(m_samples, frameAt(start), m_wrap);
    for (int i = 0; i < n; ++i) {
        // The swing goes negative for half of each modulator cycle. Converting a negative float
        // straight to an unsigned type is undefined, so it passes through a signed integer, whose
        // conversion wraps and moves the phase backwards.
        const auto swing = static_cast<std::int64_t>(idx * sinePhase(pm));
        out.put(level * env[static_cast<std::size_t>(i)] * sinePhase(pc + static_cast<Phase>(swing)));
        pc += ic;
        pm += im;
        idx *= step;
    }
}

void Bus::noise(double start, float length, float level, Filter filter, float fromHz, float toHz, float q,
                const Envelope& envelope, std::uint32_t seed) {
    const int n = framesFor(envelope.tail(length));
    // Keeps the glide's division valid for an envelope with no length at all.
    const float total = std::max(1e-3f, envelope.tail(length));
    Noise white(seed);
    Svf svf;
    Cursor out(m_samples, frameAt(start), m_wrap);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The glide is even in pitch, not in hertz: from 400 to 1600 it passes 800 halfway. fromHz
        // must be above zero, as it is a divisor. Frame 0 always tunes the filter before its first
        // sample.
        if (i % 16 == 0) // a glide needs no finer steps, and tan() is not free
            svf.set(fromHz * std::pow(toHz / fromHz, std::min(1.0f, t / total)), q);
        svf.process(white.next());
        const float v = filter == Filter::Low ? svf.low() : filter == Filter::Band ? svf.band() : svf.high();
        out.put(level * envelope.at(t, length) * v);
    }
}

void Bus::noiseBed(float level, Filter filter, float hz, float q, float sweepOctaves, int sweepCycles,
                   float swellDepth, int swellCycles, std::uint32_t seed) {
    const int n = frames();
    if (n == 0)
        return;
    // The noise must repeat with the loop, so it is drawn once and read again for the run-in.
    std::vector<float>& white = m_scratch[2];
    white.resize(static_cast<std::size_t>(n));
    Noise source(seed);
    for (float& v : white)
        v = source.next();
    Svf svf;
    auto cutoff = [&](int i) {
        // A whole number of sweep cycles makes the cutoff at frame n equal that at frame 0, so it
        // does not jump at the loop point. One octave of sweep moves it between half and twice hz.
        return hz * std::exp2(sweepOctaves * sine(sweepCycles * static_cast<double>(i) / n));
    };
    if (m_wrap) {
        // Run the filter in over the loop's end (far longer than it takes to settle), so the start
        // continues from there.
        const int warm = std::min(n, kRate / 4);
        for (int i = n - warm; i < n; ++i) {
            if (i % 16 == 0)
                svf.set(cutoff(i), q);
            svf.process(white[static_cast<std::size_t>(i)]);
        }
    }
    // The swell as a phase that goes round `swellCycles` times per bus, starting at its top.
    const auto swellStep = static_cast<Phase>(static_cast<std::int64_t>(swellCycles * kPhasePerCycle / n));
    // At a quarter cycle the sine is 1, so the gain begins at 1 - swellDepth and reaches full
    // level half a swell later. A depth of 0.4 moves it between 0.6 and 1.
    Phase swell = static_cast<Phase>(0.25 * kPhasePerCycle);
    const float* in = white.data();
    float* out = m_samples.data();
    for (int block = 0; block < n; block += 16) {
        svf.set(cutoff(block), q); // a sweep needs no finer steps, and tan() is not free
        const int end = std::min(n, block + 16);
        for (int i = block; i < end; ++i) {
            svf.process(in[i]);
            const float v = filter == Filter::Low    ? svf.low()
                            : filter == Filter::Band ? svf.band()
                                                     : svf.high();
            out[i] += level * (1.0f - swellDepth * (0.5f + 0.5f * sinePhase(swell))) * v;
            swell += swellStep;
        }
    }
}

// A sine whose pitch drops from 156 Hz towards 46 Hz with a time constant of 35 ms.
void Bus::kick(double start, float level) {
    const int n = framesFor(0.4f);
    double p = 0.0;
    Cursor out(m_samples, frameAt(start), m_wrap);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float hz = 46.0f + 110.0f * std::exp(-t / 0.035f);
        // A 2 ms rise avoids a click at the start, and the linear factor reaches zero at 0.4 s,
        // where the rendering stops.
        const float amp = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.16f) * std::max(0.0f, 1.0f - t / 0.4f);
        out.put(level * amp * sine(p));
        // The phase is accumulated because the frequency changes at each sample; multiplying the
        // current frequency by the time would bend the pitch wrongly.
        p += hz / kRate;
    }
}

void Bus::snare(double start, float level, std::uint32_t seed) {
    // With a length of 0 the note is just its attack and release. The body has partials at 185 and
    // 296 Hz, and the upper one dies sooner.
    tone(start, 0.0f, 185.0f, level * 0.45f,
         Timbre{{{1.0f, 1.0f, 0.045f}, {1.6f, 0.4f, 0.03f}}, Envelope{0.001f, 0.0f, 1.0f, 0.18f}});
    noise(start, 0.0f, level * 0.9f, Filter::Band, 2400.0f, 1800.0f, 0.6f, Envelope{0.001f, 0.0f, 1.0f, 0.2f},
          seed);
}

void Bus::hat(double start, float level, bool open, std::uint32_t seed) {
    // Passed on as the release time, since the note itself has no length: an open hat rings for
    // 0.28 s and a closed one for 0.05 s.
    const float length = open ? 0.28f : 0.05f;
    noise(start, 0.0f, level, Filter::High, 7500.0f, 7000.0f, 0.7f, Envelope{0.001f, 0.0f, 1.0f, length},
          seed);
}

void Bus::mixIn(const Bus& other, double start, float gain) {
    // The phrase is added with its whole buffer, including any ringing tail; what passes this
    // bus's end wraps or is dropped as for a single note.
    Cursor out(m_samples, frameAt(start), m_wrap);
    for (float v : other.m_samples)
        out.put(gain * v);
}

void Bus::echo(float delaySeconds, float feedback, float wet, float damping) {
    const auto n = static_cast<std::int64_t>(m_samples.size());
    // At least one frame, so the ring is never empty. A delay as long as the bus or longer leaves
    // the bus unchanged.
    const std::int64_t d = std::max<std::int64_t>(1, frameAt(delaySeconds));
    if (n == 0 || d >= n)
        return;
    // The echoes of the last D samples feed the first D; only those are kept, in a ring.
    std::vector<float> ring(static_cast<std::size_t>(d), 0.0f);
    std::size_t at = 0;
    float lp = 0.0f;
    auto step = [&](float dry) {
        // The one-pole filter sits inside the feedback path, so each repeat is duller than the one
        // before; a damping of 1 passes it unfiltered. With that and a feedback of 0.5, a click
        // returns at 0.5, 0.25 and 0.125.
        lp += damping * (ring[at] - lp);
        const float y = dry + feedback * lp;
        ring[at] = y;
        at = at + 1 == ring.size() ? 0 : at + 1;
        return y;
    };
    if (m_wrap) {
        // Run in over the loop's end, long enough for the feedback to have died away.
        const std::int64_t warm = std::min(n, 16 * d);
        for (std::int64_t i = n - warm; i < n; ++i)
            step(m_samples[static_cast<std::size_t>(i)]);
    }
    // step() returns the dry sample plus its echoes; taking the dry part away lets wet scale the
    // echoes alone.
    for (float& v : m_samples)
        v += wet * (step(v) - v);
}

void Bus::lowpass(float cutoffHz) {
    // The share of the remaining gap that the output closes per sample: about 0.13 for a cutoff of
    // 1000 Hz.
    const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    float s = 0.0f;
    if (m_wrap) // settle the filter on the loop's end, so its start continues from there
        for (float v : m_samples)
            s += a * (v - s);
    for (float& v : m_samples) {
        s += a * (v - s);
        v = s;
    }
}

// m_samples is sized from m_frames, which the class declares first and which is therefore
// initialised first; that order must stay.
Stereo::Stereo(double seconds, bool wrap)
    : m_frames(static_cast<int>(frameAt(seconds))), m_wrap(wrap),
      m_samples(static_cast<std::size_t>(m_frames) * 2, 0.0f) {}

void Stereo::mix(const Bus& bus, float gain, float pan, float widthMs) {
    // Maps the pan to an angle from 0 to a quarter turn. The squares of cosine and sine add up to
    // 1, so the power stays constant; in the centre both sides get about 0.71.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    const float gl = gain * std::cos(angle), gr = gain * std::sin(angle);
    const int n = std::min(m_frames, bus.frames());
    const int delay = static_cast<int>(std::lround(widthMs * 0.001f * kRate));
    const auto& s = bus.samples();
    for (int i = 0; i < n; ++i) {
        m_samples[static_cast<std::size_t>(2 * i)] += gl * s[static_cast<std::size_t>(i)];
        // The right side reads the bus `delay` frames earlier, 441 for 10 ms. In a loop the
        // missing start comes from the bus's end, otherwise the right side gets nothing from this
        // bus until the delay has passed. widthMs must not be negative, or the index would pass
        // the end.
        int j = i - delay;
        if (j < 0 && m_wrap)
            j += n;
        if (j >= 0)
            m_samples[static_cast<std::size_t>(2 * i + 1)] += gr * s[static_cast<std::size_t>(j)];
    }
}

void normalise(std::vector<float>& samples, float peak) {
    float top = 0.0f;
    for (float v : samples)
        top = std::max(top, std::fabs(v));
    // Avoids dividing by zero for silence, and leaves a buffer with an infinite sample unscaled.
    if (top <= 0.0f || !std::isfinite(top))
        return;
    const float scale = peak / top;
    for (float& v : samples)
        v *= scale;
}

void fadeEdges(std::vector<float>& samples, int channels, float seconds) {
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    // At most half the frames, so the two ramps never overlap: 10 frames allow ramps of 5.
    const std::size_t ramp = std::min(frames / 2, static_cast<std::size_t>(seconds * kRate));
    if (ramp == 0)
        return;
    for (std::size_t i = 0; i < ramp; ++i) {
        // The gain starts at exactly 0, so the outermost frames are silent; a ramp of 4 gives 0,
        // 0.25, 0.5 and 0.75. All channels of a frame share it, which keeps their balance.
        const float g = static_cast<float>(i) / static_cast<float>(ramp);
        for (int c = 0; c < channels; ++c) {
            samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] *= g;
            samples[(frames - 1 - i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] *= g;
        }
    }
}

} // namespace game::synth
