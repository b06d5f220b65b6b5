// The ambience: the swell at a scene's start, the wind-and-birds loop under play, and the land's
// one-shots heard from afar beside the track.
// Tested by tests/audio/sound_bank_test.cpp (lengths, levels and clean ends, the ambient loop without a seam,
// the land's shots and nothing else taken as ambience shots) and tests/audio/sound_cache_test.cpp (their
// samples pinned).
#include "audio/sound_voices.h"

#include <cstdint>

namespace game::recipes {
namespace {

void bird(Bus& b, double at, synth::Noise& r) {
    // A quick falling-rising whistle, two or three times.
    const int chirps = 2 + static_cast<int>(r.range(0.0f, 1.99f));
    const float base = r.range(2600.0f, 3600.0f);
    for (int c = 0; c < chirps; ++c) {
        Timbre t{{{1.0f, 1.0f, 0.0f}}, Envelope{0.01f, 0.0f, 1.0f, 0.04f}};
        t.glideSemitones = r.range(-5.0f, 4.0f);
        t.glideTime = 0.06f;
        b.tone(at + 0.11 * c, 0.05f, base * r.range(0.9f, 1.1f), 0.12f, t);
    }
}

} // namespace

RenderedSound ambient() {
    // 16 s of wind, a low drone and birds far off.
    // One layer at a time, each mixed and freed before the next is played (the order of the sums stays).
    const double length = 16.0;
    Stereo out(length, true);
    {
        Bus windL(length, true);
        windL.noiseBed(1.0f, Filter::Band, 420.0f, 0.7f, 1.0f, 2, 0.6f, 3, 101);
        out.mix(windL, 0.5f, -0.7f);
    }
    {
        Bus windR(length, true);
        windR.noiseBed(1.0f, Filter::Band, 480.0f, 0.7f, 1.0f, 3, 0.6f, 2, 103);
        out.mix(windR, 0.5f, 0.7f);
    }
    {
        // Two long notes that overlap at both ends, so the drone never drops out.
        Bus drone(length, true);
        Timbre d{{{1.0f, 1.0f, 0.0f}, {2.0f, 0.15f, 0.0f}}, Envelope{3.0f, 0.0f, 1.0f, 3.0f}};
        for (double at : {0.0, 8.0}) {
            drone.tone(at, 6.5f, noteHz(45), 0.18f, d);
            drone.tone(at + 1.0, 6.0f, noteHz(52), 0.1f, d);
        }
        out.mix(drone, 0.7f, 0.0f, 12.0f);
    }
    {
        Bus birds(length, true);
        synth::Noise r(107);
        for (int i = 0; i < 5; ++i)
            bird(birds, 1.0 + 3.0 * i + r.range(0.0f, 1.0f), r);
        birds.echo(0.19f, 0.3f, 0.3f, 0.3f);
        out.mix(birds, 0.6f, 0.3f, 8.0f);
    }
    return finish(std::move(out.samples()), 2, 0.45f, true);
}

RenderedSound startAmbient() {
    // A 9 s swell at scene start: a wide chord rises out of the wind and settles.
    const double length = 9.0;
    Stereo out(length, false);
    {
        Bus wind(length, false);
        wind.noise(0.0, 6.5f, 0.6f, Filter::Band, 300.0f, 900.0f, 0.8f, Envelope{2.5f, 0.0f, 1.0f, 2.4f},
                   111);
        out.mix(wind, 0.6f, -0.3f, 10.0f);
    }
    {
        Bus chord(length, false);
        Timbre sw = pad();
        sw.envelope = Envelope{2.5f, 0.0f, 1.0f, 3.0f};
        for (float m : {48.0f, 55.0f, 62.0f, 64.0f, 71.0f})
            chord.tone(0.3, 5.5f, noteHz(m), 0.14f, sw);
        out.mix(chord, 0.8f, 0.0f, 15.0f);
    }
    {
        Bus birds(length, false);
        synth::Noise r(113);
        for (double at : {1.6, 3.9, 5.7})
            bird(birds, at, r);
        birds.echo(0.21f, 0.3f, 0.3f, 0.3f);
        out.mix(birds, 0.6f, 0.4f, 6.0f);
    }
    return finish(std::move(out.samples()), 2, 0.45f, false);
}

// --- One-shot ambience of the land ---------------------------------------------------------------
// Heard from afar over the loops: soft, a few seconds long, dying away well before their end.

RenderedSound shotBirds() {
    Bus b(3.0, false);
    synth::Noise r(121);
    for (double at : {0.1, 0.65, 1.05, 1.8})
        bird(b, at + r.range(0.0f, 0.15f), r);
    b.echo(0.17f, 0.25f, 0.25f, 0.3f);
    return mono(b, 0.5f);
}

RenderedSound shotBell() {
    // A village bell far off: three strokes, the highs lost on the way.
    Bus b(5.0, false);
    for (double at : {0.0, 1.2, 2.4})
        bell(b, at, 55.0f, 0.6f, 2.0f);
    b.lowpass(1800.0f);
    return mono(b, 0.5f);
}

RenderedSound shotWoodpecker() {
    // Two rolls of quick knocks on hollow wood.
    Bus b(2.5, false);
    synth::Noise r(131);
    for (double roll : {0.05, 1.2})
        for (int k = 0; k < 12; ++k) {
            const double at = roll + k / 16.0;
            const float level = 0.7f * (1.0f - k / 16.0f);
            b.noise(at, 0.0f, level, Filter::Band, 1500.0f, 1300.0f, 2.5f,
                    Envelope{0.001f, 0.0f, 1.0f, 0.02f}, 140 + static_cast<std::uint32_t>(k));
            b.tone(at, 0.0f, 620.0f + r.range(-20.0f, 20.0f), level * 0.5f,
                   Timbre{{{1.0f, 1.0f, 0.02f}}, Envelope{0.001f, 0.0f, 1.0f, 0.03f}});
        }
    return mono(b, 0.5f);
}

RenderedSound shotWind() {
    // A gust over the rocks, with a thin whistle riding on it.
    Bus b(5.0, false);
    b.noise(0.0, 2.8f, 0.8f, Filter::Band, 250.0f, 700.0f, 0.9f, Envelope{1.2f, 0.0f, 1.0f, 1.6f}, 151);
    b.noise(0.4, 2.2f, 0.25f, Filter::Band, 900.0f, 1300.0f, 6.0f, Envelope{1.0f, 0.0f, 1.0f, 1.2f}, 153);
    return mono(b, 0.5f);
}

RenderedSound shotWater() {
    // Waves lapping on the shore, and a few drops.
    Bus b(4.0, false);
    for (int k = 0; k < 3; ++k)
        b.noise(0.1 + 1.1 * k, 0.5f, 0.7f, Filter::Low, 600.0f, 280.0f, 0.8f,
                Envelope{0.35f, 0.0f, 1.0f, 0.8f}, 161 + static_cast<std::uint32_t>(k));
    synth::Noise r(167);
    for (int k = 0; k < 5; ++k) {
        Timbre drop{{{1.0f, 1.0f, 0.0f}}, Envelope{0.002f, 0.0f, 1.0f, 0.05f}};
        drop.glideSemitones = -7.0f;
        drop.glideTime = 0.04f;
        b.tone(0.3 + 0.6 * k + r.range(0.0f, 0.2f), 0.02f, r.range(900.0f, 1500.0f), 0.15f, drop);
    }
    return mono(b, 0.5f);
}

RenderedSound shotCrowd() {
    // A distant crowd cheering: voices as noise through three formants, and scattered claps.
    Bus b(4.0, false);
    const float formants[] = {500.0f, 1100.0f, 2400.0f};
    for (int f = 0; f < 3; ++f)
        b.noise(0.0, 1.6f, 0.6f / static_cast<float>(f + 1), Filter::Band, formants[f], formants[f] * 1.15f,
                1.5f, Envelope{0.6f, 0.0f, 1.0f, 1.2f}, 171 + static_cast<std::uint32_t>(f));
    synth::Noise r(177);
    for (int k = 0; k < 24; ++k)
        b.noise(r.range(0.4f, 2.2f), 0.0f, 0.12f, Filter::Band, r.range(1500.0f, 3000.0f), 2000.0f, 1.2f,
                Envelope{0.001f, 0.0f, 1.0f, 0.025f}, 180 + static_cast<std::uint32_t>(k));
    b.lowpass(2600.0f);
    return mono(b, 0.5f);
}

} // namespace game::recipes
