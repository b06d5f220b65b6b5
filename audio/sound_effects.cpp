// The recipes of the short effects (menu, results, pickups, the UFO's knocks and landings) and of the
// vehicle's two loops, the engine and the rocket booster.
// Tested by tests/audio/sound_bank_test.cpp (each sound's length and level, clean starts and ends, the engine
// and booster loops without a seam) and tests/audio/sound_cache_test.cpp (every clip's samples pinned).
#include "audio/sound_voices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::recipes {

RenderedSound menuToggle() {
    Bus b(0.1, false);
    // The two tones are 1480 and 2220 Hz, a ratio of 1.5 or a perfect fifth, the upper one
    // entering 12 ms later at under half the level.
    b.tone(0.0, 0.0f, 1480.0f, 0.8f,
           Timbre{{{1.0f, 1.0f, 0.018f}, {2.0f, 0.3f, 0.01f}}, Envelope{0.001f, 0.0f, 1.0f, 0.07f}});
    b.tone(0.012, 0.0f, 2220.0f, 0.35f, Timbre{{{1.0f, 1.0f, 0.015f}}, Envelope{0.001f, 0.0f, 1.0f, 0.06f}});
    return mono(b, 0.55f);
}

RenderedSound setGame() {
    Bus b(0.75, false);
    bell(b, 0.0, 76.0f, 0.7f, 0.5f);
    bell(b, 0.12, 83.0f, 0.6f, 0.55f);
    return mono(b, 0.6f);
}

RenderedSound startGame() {
    Bus b(0.85, false);
    const float notes[] = {72, 76, 79, 84};
    // Notes start every 0.085 s. The first three last 0.07 s, less than a step, and only the last
    // (i == 3, at 0.255 s) is held, for 0.3 s.
    for (int i = 0; i < 4; ++i)
        b.tone(0.085 * i, i == 3 ? 0.3f : 0.07f, noteHz(notes[i]), 0.5f, softSquare(i == 3 ? 0.25f : 0.05f));
    b.echo(0.16f, 0.25f, 0.3f, 0.4f);
    return mono(b, 0.7f);
}

RenderedSound levelComplete() {
    Bus b(2.0, false);
    const float run[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i)
        b.tone(0.11 * i, 0.08f, noteHz(run[i]), 0.5f, softSquare(0.06f));
    // Continues the run's 0.11 s grid (3 * 0.11 = 0.33) but holds twice a step, to 0.55 s, which
    // leaves a short gap before the chord at 0.62 s.
    b.tone(0.33, 0.22f, noteHz(79), 0.55f, softSquare(0.1f));
    for (float m : {72.0f, 76.0f, 79.0f, 84.0f}) {
        b.tone(0.62, 0.7f, noteHz(m), 0.3f, pluck(0.5f));
        // m + 12 doubles each chord note an octave higher.
        bell(b, 0.62, m + 12.0f, 0.12f, 1.0f);
    }
    b.echo(0.2f, 0.3f, 0.25f, 0.4f);
    return mono(b, 0.75f);
}

RenderedSound levelFail() {
    Bus b(2.0, false);
    Timbre t = triangleLead();
    t.envelope = Envelope{0.02f, 0.0f, 1.0f, 0.08f};
    const float notes[] = {67, 66, 65};
    // Falls by semitones, 67, 66, 65; the held 64 below goes on in the same steps, since 3 * 0.32
    // = 0.96. A new spacing here means moving that start too.
    for (int i = 0; i < 3; ++i)
        b.tone(0.32 * i, 0.26f, noteHz(notes[i]), 0.6f, t);
    // A copy, so the wobble and the longer envelope belong to the final note alone.
    Timbre last = t;
    last.vibratoHz = 5.5f;
    last.vibratoSemitones = 0.45f;
    last.envelope = Envelope{0.02f, 0.6f, 0.5f, 0.3f};
    b.tone(0.96, 0.65f, noteHz(64), 0.6f, last);
    b.tone(0.96, 0.65f, noteHz(40), 0.3f, bass());
    return mono(b, 0.7f);
}

RenderedSound missionComplete() {
    Bus b(2.6, false);
    const Timbre br = brass();
    for (int i = 0; i < 3; ++i)
        b.tone(0.11 * i, 0.08f, noteHz(67), 0.45f, br);
    b.tone(0.33, 0.35f, noteHz(72), 0.5f, br);
    b.tone(0.72, 0.12f, noteHz(71), 0.45f, br);
    b.tone(0.86, 0.12f, noteHz(72), 0.45f, br);
    // The chord, the bass note two octaves under its root and the kick all start at 1.0 s; move
    // them together.
    for (float m : {60.0f, 64.0f, 67.0f, 72.0f})
        b.tone(1.0, 1.0f, noteHz(m), 0.3f, br);
    b.tone(1.0, 1.0f, noteHz(36), 0.4f, bass());
    b.kick(1.0, 0.5f);
    b.echo(0.22f, 0.25f, 0.2f, 0.35f);
    return mono(b, 0.78f);
}

RenderedSound hudResults() {
    Bus b(0.9, false);
    b.noise(0.0, 0.18f, 0.5f, Filter::Band, 500.0f, 3200.0f, 1.8f, Envelope{0.12f, 0.0f, 1.0f, 0.08f}, 11);
    bell(b, 0.21, 81.0f, 0.55f, 0.55f);
    bell(b, 0.21, 88.0f, 0.25f, 0.5f);
    return mono(b, 0.65f);
}

RenderedSound lootCoin() {
    Bus b(0.45, false);
    Timbre t{{{1.0f, 1.0f, 0.0f}, {3.0f, 0.3f, 0.12f}, {5.0f, 0.12f, 0.08f}},
             Envelope{0.002f, 0.0f, 1.0f, 0.02f}};
    b.tone(0.0, 0.065f, 987.77f, 0.5f, t);
    // The first note is already rendered with the short envelope, so changing t here affects only
    // the second one, which keeps the same partials and starts 5 ms after the first's 0.065 s.
    t.envelope = Envelope{0.002f, 0.09f, 0.0f, 0.06f};
    b.tone(0.07, 0.3f, 1318.5f, 0.5f, t);
    return mono(b, 0.6f);
}

RenderedSound ufoLand() {
    Bus b(0.6, false);
    // A falling sine gives the weight; a short burst of low noise the contact.
    double p = 0.0;
    // 0.55 s of samples inside the 0.6 s bus; the bound matches the 0.55 in the fade below, so the
    // sine ends at zero.
    for (int i = 0; i < static_cast<int>(0.55 * synth::kRate); ++i) {
        const float t = static_cast<float>(i) / synth::kRate;
        // Starts at 38 + 85 = 123 Hz and sinks towards 38; after 0.06 s it is at about 69 Hz.
        const float hz = 38.0f + 85.0f * std::exp(-t / 0.06f);
        // Three gains multiplied: a 3 ms ramp against a click at the start, the exponential decay,
        // and a straight fade to zero. The decay alone would still be at about 1.5% after 0.55 s
        // and cut off audibly.
        b.add(i, 0.9f * std::min(1.0f, t / 0.003f) * std::exp(-t / 0.13f) * std::max(0.0f, 1.0f - t / 0.55f) *
                     synth::sine(p));
        // The phase is counted in cycles and summed sample by sample because the pitch keeps
        // moving; sine(hz * t) would bend the pitch wrongly.
        p += hz / synth::kRate;
    }
    b.noise(0.0, 0.0f, 0.6f, Filter::Low, 500.0f, 200.0f, 0.7f, Envelope{0.002f, 0.0f, 1.0f, 0.12f}, 21);
    b.tone(0.0, 0.0f, 180.0f, 0.25f, Timbre{{{1.0f, 1.0f, 0.03f}}, Envelope{0.002f, 0.0f, 1.0f, 0.1f}});
    return mono(b, 0.85f);
}

RenderedSound ufoMetal() {
    Bus b(1.15, false);
    b.noise(0.0, 0.0f, 0.55f, Filter::Band, 3400.0f, 2200.0f, 0.8f, Envelope{0.001f, 0.0f, 1.0f, 0.22f}, 31);
    // Apart from the first, no ratio is a whole number, so the partials don't fuse into one
    // musical note and the hit sounds like metal.
    const float ratios[] = {1.0f, 1.47f, 2.09f, 2.56f, 3.14f, 4.17f, 5.43f};
    // Higher partials are both quieter and given a smaller time: for i = 6 the level is divided by
    // 3.7 and 0.45 becomes about 0.11.
    auto clang = [&](double at, float base, float level) {
        for (int i = 0; i < 7; ++i)
            b.tone(at, 0.0f, base * ratios[i], level / (1.0f + 0.45f * i),
                   Timbre{{{1.0f, 1.0f, 0.45f / (1.0f + 0.5f * i)}}, Envelope{0.001f, 0.0f, 1.0f, 0.95f}});
    };
    clang(0.0, 310.0f, 0.5f);
    clang(0.085, 455.0f, 0.28f);
    // Uneven gaps keep the rattle from sounding like a rhythm. The last argument is derived from
    // the time (0.2 gives 200), so moving a hit also changes that number.
    for (double at : {0.2, 0.31, 0.38, 0.52})
        b.noise(at, 0.0f, 0.22f, Filter::Band, 4200.0f, 3000.0f, 1.2f, Envelope{0.001f, 0.0f, 1.0f, 0.05f},
                static_cast<std::uint32_t>(at * 1000));
    b.kick(0.0, 0.35f);
    return mono(b, 0.85f);
}

RenderedSound ufoWood() {
    Bus b(0.85, false);
    b.noise(0.0, 0.0f, 0.8f, Filter::Band, 1900.0f, 1200.0f, 1.4f, Envelope{0.001f, 0.0f, 1.0f, 0.05f}, 41);
    // Lower modes are louder: 165 Hz gets 0.4 and 620 Hz about 0.18, with the added 0.1 as a
    // floor.
    for (float hz : {165.0f, 245.0f, 410.0f, 620.0f})
        b.tone(0.0, 0.0f, hz, 0.3f * 165.0f / hz + 0.1f,
               Timbre{{{1.0f, 1.0f, 0.06f}}, Envelope{0.001f, 0.0f, 1.0f, 0.3f}});
    synth::Noise r(43);
    for (int i = 0; i < 7; ++i) {
        // The jitter of at most 0.03 s is below the 0.055 s step, so the cracks keep their order.
        // Each pass draws time, band and tone from r in turn; an added or reordered draw changes
        // the ones after it.
        const double at = 0.04 + 0.055 * i + r.range(0.0f, 0.03f);
        const float hz = r.range(900.0f, 2600.0f);
        b.noise(at, 0.0f, 0.5f * (1.0f - i / 8.0f), Filter::Band, hz, hz * 0.8f, 2.0f,
                Envelope{0.001f, 0.0f, 1.0f, 0.03f}, 50 + static_cast<std::uint32_t>(i));
        b.tone(at, 0.0f, r.range(300.0f, 700.0f), 0.12f,
               Timbre{{{1.0f, 1.0f, 0.025f}}, Envelope{0.001f, 0.0f, 1.0f, 0.1f}});
    }
    b.noise(0.0, 0.0f, 0.4f, Filter::Low, 300.0f, 150.0f, 0.7f, Envelope{0.002f, 0.0f, 1.0f, 0.15f}, 47);
    return mono(b, 0.85f);
}

RenderedSound ufoJump() {
    Bus b(0.65, false);
    b.noise(0.0, 0.2f, 0.9f, Filter::Band, 350.0f, 2600.0f, 2.2f, Envelope{0.14f, 0.12f, 0.3f, 0.3f}, 61);
    Timbre rise{{{1.0f, 1.0f, 0.0f}, {2.0f, 0.2f, 0.0f}}, Envelope{0.01f, 0.12f, 0.2f, 0.2f}};
    rise.glideSemitones = -18.0f;
    // The glide takes as long as the note below, 0.3 s. 18 semitones are one and a half octaves,
    // so with 520 Hz its other end is near 184 Hz.
    rise.glideTime = 0.3f;
    b.tone(0.0, 0.3f, 520.0f, 0.25f, rise);
    return mono(b, 0.8f);
}

RenderedSound ufoRecords() {
    Bus b(2.4, false);
    const float up[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i)
        bell(b, 0.07 * i, up[i], 0.35f, 0.6f);
    const Timbre br = brass();
    for (float m : {60.0f, 72.0f, 76.0f, 79.0f})
        b.tone(0.45, 1.0f, noteHz(m), 0.28f, br);
    b.tone(0.45, 1.0f, noteHz(36), 0.35f, bass());
    synth::Noise r(71);
    // C, D, E, G and A, a pentatonic set that fits the C major chord under it in whatever order
    // the notes overlap.
    const float sparkle[] = {96, 98, 100, 103, 105};
    // Nine bells over five notes: i % 5 starts the set again at the sixth.
    for (int i = 0; i < 9; ++i)
        bell(b, 0.55 + 0.12 * i + r.range(0.0f, 0.05f), sparkle[i % 5], 0.1f, 0.4f);
    b.kick(0.45, 0.4f);
    b.echo(0.25f, 0.3f, 0.25f, 0.35f);
    return mono(b, 0.8f);
}

// --- Loops -----------------------------------------------------------------------------------------

RenderedSound ufoEngine() {
    // One second with whole-hertz partials: the loop repeats exactly. Pitched by the run-up.
    Bus b(1.0, true);
    synth::Noise r(81);
    for (int h = 1; h <= 12; ++h) {
        const float level = 0.5f / std::pow(static_cast<float>(h), 0.9f);
        // The starting phase may be anything: a constant offset doesn't disturb the loop, as each
        // partial still completes whole cycles.
        const double phase0 = r.range(0.0f, 1.0f);
        for (int i = 0; i < b.frames(); ++i) {
            const double u = static_cast<double>(i) / synth::kRate;
            // The firing rhythm, 20 times a second, gives the engine its chug.
            const float chug = 0.75f + 0.25f * synth::sine(20.0 * u + 0.1 * h);
            // 42 * h and the chug's 20 are whole hertz, so in one second both return to where they
            // began. A fractional frequency, or a length that isn't whole seconds, could click at
            // the seam.
            b.data()[i] += level * chug * synth::sine(phase0 + 42.0 * h * u);
        }
    }
    b.noiseBed(0.25f, Filter::Band, 600.0f, 0.8f, 0.3f, 3, 0.3f, 20, 83);
    b.lowpass(2200.0f);
    return mono(b, 0.5f);
}

RenderedSound rocketBooster() {
    Bus b(2.0, true);
    b.noiseBed(1.0f, Filter::Low, 900.0f, 0.6f, 0.4f, 3, 0.25f, 6, 91);
    b.noiseBed(0.8f, Filter::Band, 240.0f, 0.9f, 0.3f, 2, 0.2f, 5, 93);
    // Over two seconds 38 Hz makes 76 cycles and the 6 Hz throb 12, so both meet at the seam. The
    // throb moves the gain between 0.6 and 1.0.
    for (int i = 0; i < b.frames(); ++i)
        b.data()[i] += 0.25f * synth::sine(38.0 * i / synth::kRate) *
                       (0.8f + 0.2f * synth::sine(6.0 * i / synth::kRate));
    synth::Noise r(95);
    for (int i = 0; i < 40; ++i)
        b.noise(r.range(0.0f, 2.0f), 0.0f, 0.25f, Filter::Band, 2500.0f, 1500.0f, 1.5f,
                Envelope{0.001f, 0.0f, 1.0f, 0.02f}, 100 + static_cast<std::uint32_t>(i));
    return mono(b, 0.6f);
}

} // namespace game::recipes
