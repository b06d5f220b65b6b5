// The instruments the sound recipes share.
#include "audio/sound_voices.h"

namespace game::recipes {

// Builds the partials and envelopes that Bus::tone plays, strikes a bell straight into a bus, and
// turns rendered samples into a RenderedSound. Plucked timbres fade through each partial's own
// decay, sustained ones through the envelope. Rendering must be complete before mono, which takes
// the bus's samples away.
Timbre pluck(float release) {
    return Timbre{{{1.0f, 1.0f, 0.35f}, {2.0f, 0.45f, 0.16f}, {3.0f, 0.22f, 0.09f}},
                  Envelope{0.004f, 0.0f, 1.0f, release}};
}

Timbre softSquare(float release) {
    return Timbre{{{1.0f, 1.0f, 0.0f}, {3.0f, 0.3f, 0.25f}, {5.0f, 0.16f, 0.15f}, {7.0f, 0.08f, 0.1f}},
                  Envelope{0.004f, 0.12f, 0.6f, release}};
}

Timbre pad() {
    return Timbre{{{1.0f, 1.0f, 0.0f}, {2.0f, 0.22f, 0.0f}}, Envelope{0.45f, 0.0f, 1.0f, 0.9f}};
}

Timbre brass() {
    Timbre t{{}, Envelope{0.045f, 0.4f, 0.75f, 0.14f}};
    // Levels fall as 1/h, with a further cut above the third: h = 3 gives 0.33, h = 4 gives 1/6.4
    // = 0.16.
    for (int h = 1; h <= 8; ++h)
        t.partials.push_back(
            {static_cast<float>(h), 1.0f / (static_cast<float>(h) * (h > 3 ? 1.6f : 1.0f)), 0.0f});
    t.glideSemitones = -0.5f;
    t.glideTime = 0.06f;
    t.vibratoHz = 5.2f;
    t.vibratoSemitones = 0.08f;
    return t;
}

Timbre triangleLead() {
    Timbre t{{{1.0f, 1.0f, 0.0f},
              {3.0f, 1.0f / 9.0f, 0.0f},
              {5.0f, 1.0f / 25.0f, 0.0f},
              {7.0f, 1.0f / 49.0f, 0.0f}},
             Envelope{0.02f, 0.35f, 0.7f, 0.16f}};
    t.vibratoHz = 5.0f;
    t.vibratoSemitones = 0.12f;
    return t;
}

Timbre bass() {
    return Timbre{{{1.0f, 1.0f, 0.5f}, {2.0f, 0.5f, 0.16f}, {3.0f, 0.22f, 0.08f}},
                  Envelope{0.005f, 0.0f, 1.0f, 0.06f}};
}

void bell(Bus& bus, double start, float midi, float level, float ring) {
    // Zero length starts the release right after the attack, so `ring` alone sets the tail.
    bus.fm(start, 0.0f, noteHz(midi), level, 3.5f, 2.2f, 0.25f, Envelope{0.002f, 0.0f, 1.0f, ring});
    bus.tone(start, 0.0f, noteHz(midi), level * 0.6f,
             Timbre{{{1.0f, 1.0f, ring * 0.5f}}, Envelope{0.002f, 0.0f, 1.0f, ring}});
}

RenderedSound finish(std::vector<float> samples, int channels, float peak, bool loop) {
    synth::normalise(samples, peak);
    // Fading a loop would leave a dip at its seam. Fading after levelling only lowers samples, so
    // `peak` still bounds them.
    if (!loop)
        synth::fadeEdges(samples, channels, 0.003f);
    return RenderedSound{channels, std::move(samples)};
}

RenderedSound mono(Bus& bus, float peak) {
    return finish(std::move(bus.samples()), 1, peak, bus.wraps());
}

} // namespace game::recipes
