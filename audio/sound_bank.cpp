#include "audio/sound_bank.h"

#include "audio/sound_types.h"
#include "audio/synth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace game {
namespace {

using synth::Bus;
using synth::Envelope;
using synth::noteHz;
using synth::Partial;
using synth::Stereo;
using synth::Timbre;
using Filter = synth::Bus::Filter;

constexpr std::array<SynthInfo, 19> kSounds{{
    {SynthSound::MenuToggle, "SOUND_MENU_TOGLE", false, 1},
    {SynthSound::SetGame, "SET_GAME", false, 1},
    {SynthSound::StartGame, "START_GAME", false, 1},
    {SynthSound::LevelComplete, "LEVEL_COMPLITE", false, 1},
    {SynthSound::LevelFail, "LEVEL_FAIL", false, 1},
    {SynthSound::MissionComplete, "GAME_MISION_COMPLITE", false, 1},
    {SynthSound::HudResults, "HUD_RESULTS", false, 1},
    {SynthSound::LootCoin, "LOOT_COIN", false, 1},
    {SynthSound::UfoLand, "UFO_LAND", false, 1},
    {SynthSound::UfoMetal, "UFO_METAL", false, 1},
    {SynthSound::UfoWood, "UFO_WOOD", false, 1},
    {SynthSound::UfoJump, "UFO_JUMP", false, 1},
    {SynthSound::UfoRecords, "UFO_RECORDS", false, 1},
    {SynthSound::UfoEngine, kClipUfoEngine, true, 1},
    {SynthSound::RocketBooster, kClipRocketBooster, true, 1},
    {SynthSound::StartAmbient, kClipStartAmbient, false, 2},
    {SynthSound::Ambient, kClipAmbient, true, 2},
    {SynthSound::Theme01, kClipTheme01, true, 2},
    {SynthSound::Theme02, kClipTheme02, true, 2},
}};

// --- Timbres ---------------------------------------------------------------------------------------

Timbre pluck(float release = 0.12f) {
    return Timbre{{{1.0f, 1.0f, 0.35f}, {2.0f, 0.45f, 0.16f}, {3.0f, 0.22f, 0.09f}},
                  Envelope{0.004f, 0.0f, 1.0f, release}};
}

Timbre softSquare(float release = 0.08f) {
    return Timbre{{{1.0f, 1.0f, 0.0f}, {3.0f, 0.3f, 0.25f}, {5.0f, 0.16f, 0.15f}, {7.0f, 0.08f, 0.1f}},
                  Envelope{0.004f, 0.12f, 0.6f, release}};
}

Timbre pad() {
    return Timbre{{{1.0f, 1.0f, 0.0f}, {2.0f, 0.22f, 0.0f}}, Envelope{0.45f, 0.0f, 1.0f, 0.9f}};
}

Timbre brass() {
    Timbre t{{}, Envelope{0.045f, 0.4f, 0.75f, 0.14f}};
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

void bell(Bus& bus, double start, float midi, float level, float ring = 0.9f) {
    bus.fm(start, 0.0f, noteHz(midi), level, 3.5f, 2.2f, 0.25f, Envelope{0.002f, 0.0f, 1.0f, ring});
    bus.tone(start, 0.0f, noteHz(midi), level * 0.6f,
             Timbre{{{1.0f, 1.0f, ring * 0.5f}}, Envelope{0.002f, 0.0f, 1.0f, ring}});
}

RenderedSound finish(std::vector<float> samples, int channels, float peak, bool loop) {
    synth::normalise(samples, peak);
    if (!loop)
        synth::fadeEdges(samples, channels, 0.003f);
    return RenderedSound{channels, std::move(samples)};
}

RenderedSound mono(Bus& bus, float peak) {
    return finish(std::move(bus.samples()), 1, peak, bus.wraps());
}

// --- Effects ---------------------------------------------------------------------------------------

RenderedSound menuToggle() {
    Bus b(0.1, false);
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
    b.tone(0.33, 0.22f, noteHz(79), 0.55f, softSquare(0.1f));
    for (float m : {72.0f, 76.0f, 79.0f, 84.0f}) {
        b.tone(0.62, 0.7f, noteHz(m), 0.3f, pluck(0.5f));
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
    for (int i = 0; i < 3; ++i)
        b.tone(0.32 * i, 0.26f, noteHz(notes[i]), 0.6f, t);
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
    t.envelope = Envelope{0.002f, 0.09f, 0.0f, 0.06f};
    b.tone(0.07, 0.3f, 1318.5f, 0.5f, t);
    return mono(b, 0.6f);
}

RenderedSound ufoLand() {
    Bus b(0.6, false);
    // A falling sine gives the weight; a short burst of low noise the contact.
    double p = 0.0;
    for (int i = 0; i < static_cast<int>(0.55 * synth::kRate); ++i) {
        const float t = static_cast<float>(i) / synth::kRate;
        const float hz = 38.0f + 85.0f * std::exp(-t / 0.06f);
        b.add(i, 0.9f * std::min(1.0f, t / 0.003f) * std::exp(-t / 0.13f) * std::max(0.0f, 1.0f - t / 0.55f) *
                     synth::sine(p));
        p += hz / synth::kRate;
    }
    b.noise(0.0, 0.0f, 0.6f, Filter::Low, 500.0f, 200.0f, 0.7f, Envelope{0.002f, 0.0f, 1.0f, 0.12f}, 21);
    b.tone(0.0, 0.0f, 180.0f, 0.25f, Timbre{{{1.0f, 1.0f, 0.03f}}, Envelope{0.002f, 0.0f, 1.0f, 0.1f}});
    return mono(b, 0.85f);
}

RenderedSound ufoMetal() {
    Bus b(1.15, false);
    b.noise(0.0, 0.0f, 0.55f, Filter::Band, 3400.0f, 2200.0f, 0.8f, Envelope{0.001f, 0.0f, 1.0f, 0.22f}, 31);
    const float ratios[] = {1.0f, 1.47f, 2.09f, 2.56f, 3.14f, 4.17f, 5.43f};
    auto clang = [&](double at, float base, float level) {
        for (int i = 0; i < 7; ++i)
            b.tone(at, 0.0f, base * ratios[i], level / (1.0f + 0.45f * i),
                   Timbre{{{1.0f, 1.0f, 0.45f / (1.0f + 0.5f * i)}}, Envelope{0.001f, 0.0f, 1.0f, 0.95f}});
    };
    clang(0.0, 310.0f, 0.5f);
    clang(0.085, 455.0f, 0.28f);
    for (double at : {0.2, 0.31, 0.38, 0.52})
        b.noise(at, 0.0f, 0.22f, Filter::Band, 4200.0f, 3000.0f, 1.2f, Envelope{0.001f, 0.0f, 1.0f, 0.05f},
                static_cast<std::uint32_t>(at * 1000));
    b.kick(0.0, 0.35f);
    return mono(b, 0.85f);
}

RenderedSound ufoWood() {
    Bus b(0.85, false);
    b.noise(0.0, 0.0f, 0.8f, Filter::Band, 1900.0f, 1200.0f, 1.4f, Envelope{0.001f, 0.0f, 1.0f, 0.05f}, 41);
    for (float hz : {165.0f, 245.0f, 410.0f, 620.0f})
        b.tone(0.0, 0.0f, hz, 0.3f * 165.0f / hz + 0.1f,
               Timbre{{{1.0f, 1.0f, 0.06f}}, Envelope{0.001f, 0.0f, 1.0f, 0.3f}});
    synth::Noise r(43);
    for (int i = 0; i < 7; ++i) {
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
    const float sparkle[] = {96, 98, 100, 103, 105};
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
        const double phase0 = r.range(0.0f, 1.0f);
        for (int i = 0; i < b.frames(); ++i) {
            const double u = static_cast<double>(i) / synth::kRate;
            // The firing rhythm, 20 times a second, gives the engine its chug.
            const float chug = 0.75f + 0.25f * synth::sine(20.0 * u + 0.1 * h);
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
    for (int i = 0; i < b.frames(); ++i)
        b.data()[i] += 0.25f * synth::sine(38.0 * i / synth::kRate) *
                       (0.8f + 0.2f * synth::sine(6.0 * i / synth::kRate));
    synth::Noise r(95);
    for (int i = 0; i < 40; ++i)
        b.noise(r.range(0.0f, 2.0f), 0.0f, 0.25f, Filter::Band, 2500.0f, 1500.0f, 1.5f,
                Envelope{0.001f, 0.0f, 1.0f, 0.02f}, 100 + static_cast<std::uint32_t>(i));
    return mono(b, 0.6f);
}

// --- Music -----------------------------------------------------------------------------------------

struct Note {
    float beat;
    float beats;
    float midi;
};

struct Song {
    float bpm;
    int bars;
    double beat() const { return 60.0 / bpm; }
    double at(int bar, float beat) const { return (bar * 4 + beat) * this->beat(); }
    double length() const { return bars * 4 * beat(); }
};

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

RenderedSound theme01() {
    // C major, 120 bpm, 12 bars (24 s): intro, then the melody with arpeggios under its second half,
    // back to the intro without a seam.
    const Song song{120.0f, 12};
    const bool loop = true;
    Bus drums(song.length(), loop), bassBus(song.length(), loop), padBus(song.length(), loop),
        lead(song.length(), loop), arp(song.length(), loop);
    const float chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    const float roots[4] = {36, 43, 45, 41};
    const Timbre padT = pad();
    const Timbre bassT = bass();
    const double barLength = song.at(1, 0.0f);
    const float beat = static_cast<float>(song.beat());
    // Each chord's bar of pad, bass and arpeggio is rendered once and laid wherever the chord comes.
    std::vector<Bus> padBar, bassBar, arpBar;
    for (int c = 0; c < 4; ++c) {
        Bus& p = padBar.emplace_back(barLength + 1.0, false);
        for (float m : chords[c]) {
            p.tone(0.0, 3.6f * beat, noteHz(m - 0.04f), 0.12f, padT);
            p.tone(0.0, 3.6f * beat, noteHz(m + 0.04f), 0.12f, padT);
        }
        Bus& b = bassBar.emplace_back(barLength + 0.2, false);
        const float pattern[8] = {0, 0, 12, 0, 0, 0, 12, 7};
        for (int e = 0; e < 8; ++e)
            b.tone(0.5 * e * beat, 0.38f * beat, noteHz(roots[c] + pattern[e]), 0.35f, bassT);
        Bus& a = arpBar.emplace_back(barLength + 0.2, false);
        const float tones[4] = {chords[c][0] + 12, chords[c][1] + 12, chords[c][2] + 12, chords[c][0] + 24};
        for (int s = 0; s < 16; ++s)
            a.tone(0.25 * s * beat, 0.18f * beat, noteHz(tones[s % 4]), s % 4 == 0 ? 0.16f : 0.11f,
                   pluck(0.08f));
    }
    Bus kick(0.4, false);
    kick.kick(0.0, 1.0f);
    for (int bar = 0; bar < song.bars; ++bar) {
        const int c = bar % 4;
        const double at = song.at(bar, 0.0f);
        padBus.mixIn(padBar[static_cast<std::size_t>(c)], at, 1.0f);
        bassBus.mixIn(bassBar[static_cast<std::size_t>(c)], at, bar < 2 ? 0.55f : 1.0f);
        if (bar >= 8)
            arp.mixIn(arpBar[static_cast<std::size_t>(c)], at, 1.0f);
        drums.mixIn(kick, at, 0.8f);
        drums.mixIn(kick, song.at(bar, 2.0f), 0.8f);
        if (bar % 4 == 3)
            drums.mixIn(kick, song.at(bar, 3.5f), 0.5f);
        if (bar >= 4) {
            drums.snare(song.at(bar, 1.0f), 0.45f, 1000 + static_cast<std::uint32_t>(bar));
            drums.snare(song.at(bar, 3.0f), 0.45f, 2000 + static_cast<std::uint32_t>(bar));
        }
        if (bar >= 2)
            for (int e = 0; e < 8; ++e)
                drums.hat(song.at(bar, 0.5f * e), e % 2 ? 0.22f : 0.12f, e == 7 && bar % 4 == 3,
                          3000 + static_cast<std::uint32_t>(bar * 8 + e));
    }
    const Note melody[] = {
        {0, 1, 76},      {1, 0.5, 79}, {1.5, 0.5, 81}, {2, 1, 79},      {3, 1, 76},    {4, 1.5, 74},
        {5.5, 0.5, 71},  {6, 1, 74},   {7, 1, 79},     {8, 1, 72},      {9, 1, 76},    {10, 1.5, 81},
        {11.5, 0.5, 79}, {12, 1, 81},  {13, 0.5, 79},  {13.5, 0.5, 77}, {14, 2, 76},   {16, 0.5, 79},
        {16.5, 0.5, 81}, {17, 1, 84},  {18, 0.5, 81},  {18.5, 0.5, 79}, {19, 1, 76},   {20, 1, 74},
        {21, 1, 79},     {22, 1, 83},  {23, 0.5, 81},  {23.5, 0.5, 79}, {24, 1.5, 81}, {25.5, 0.5, 76},
        {26, 1, 84},     {27, 1, 83},  {28, 1, 81},    {29, 1, 77},     {30, 2, 79},
    };
    for (const Note& n : melody) {
        const double at = song.at(4, 0.0f) + n.beat * song.beat();
        const float len = n.beats * static_cast<float>(song.beat()) * 0.9f;
        lead.fm(at, len, noteHz(n.midi), 0.3f, 1.0f, 1.6f, 0.35f, Envelope{0.006f, 0.5f, 0.55f, 0.18f});
        lead.tone(at, len, noteHz(n.midi), 0.22f, softSquare(0.12f));
    }
    lead.echo(static_cast<float>(song.beat() * 0.75), 0.35f, 0.35f, 0.35f);
    arp.echo(static_cast<float>(song.beat() * 0.75), 0.3f, 0.3f, 0.3f);

    Stereo out(song.length(), loop);
    out.mix(drums, 0.9f, 0.0f);
    out.mix(bassBus, 0.9f, 0.0f);
    out.mix(padBus, 0.8f, 0.0f, 14.0f);
    out.mix(lead, 0.75f, -0.15f, 6.0f);
    out.mix(arp, 0.6f, 0.35f, 9.0f);
    return finish(std::move(out.samples()), 2, 0.55f, loop);
}

RenderedSound theme02() {
    // D minor, 112 bpm, 12 bars (25.7 s): bells and a triangle lead over a syncopated bass.
    const Song song{112.0f, 12};
    const bool loop = true;
    Bus drums(song.length(), loop), bassBus(song.length(), loop), padBus(song.length(), loop),
        lead(song.length(), loop), bells(song.length(), loop);
    const float chords[4][3] = {{62, 65, 69}, {62, 65, 70}, {60, 65, 69}, {60, 64, 67}};
    const float roots[4] = {38, 34, 41, 36};
    const Timbre padT = pad();
    const Timbre bassT = bass();
    const double barLength = song.at(1, 0.0f);
    const float beat = static_cast<float>(song.beat());
    std::vector<Bus> padBar, bassBar, bellBar;
    for (int c = 0; c < 4; ++c) {
        Bus& p = padBar.emplace_back(barLength + 1.0, false);
        for (float m : chords[c])
            p.tone(0.0, 3.5f * beat, noteHz(m - 12.0f), 0.14f, padT);
        Bus& b = bassBar.emplace_back(barLength + 0.2, false);
        const Note groove[] = {{0, 1, 0}, {1.5f, 0.5f, 0}, {2, 1, 12}, {3.5f, 0.5f, 7}};
        for (const Note& g : groove)
            b.tone(g.beat * beat, g.beats * beat * 0.85f, noteHz(roots[c] + g.midi), 0.4f, bassT);
        Bus& l = bellBar.emplace_back(barLength + 0.6, false);
        const float tones[4] = {chords[c][0] + 12, chords[c][2] + 12, chords[c][1] + 12, chords[c][2] + 12};
        for (int e = 0; e < 8; ++e)
            bell(l, 0.5 * e * beat, tones[(e + c) % 4], e % 2 ? 0.08f : 0.12f, 0.5f);
    }
    Bus kick(0.4, false);
    kick.kick(0.0, 1.0f);
    for (int bar = 0; bar < song.bars; ++bar) {
        const int c = bar % 4;
        const double at = song.at(bar, 0.0f);
        padBus.mixIn(padBar[static_cast<std::size_t>(c)], at, 1.0f);
        bassBus.mixIn(bassBar[static_cast<std::size_t>(c)], at, 1.0f);
        bells.mixIn(bellBar[static_cast<std::size_t>(c)], at, 1.0f);
        drums.mixIn(kick, at, 0.8f);
        drums.mixIn(kick, song.at(bar, 2.5f), 0.6f);
        if (bar >= 2) {
            drums.snare(song.at(bar, 1.0f), 0.3f, 4000 + static_cast<std::uint32_t>(bar));
            drums.snare(song.at(bar, 3.0f), 0.35f, 5000 + static_cast<std::uint32_t>(bar));
        }
        for (int s = 0; s < 16; ++s)
            drums.noise(song.at(bar, 0.25f * s), 0.0f, s % 4 == 2 ? 0.16f : 0.08f, Filter::Band, 6000.0f,
                        5000.0f, 1.2f, Envelope{0.003f, 0.0f, 1.0f, 0.045f},
                        6000 + static_cast<std::uint32_t>(bar * 16 + s));
    }
    const Note phrase[] = {{0, 1.5f, 69},  {1.5f, 0.5f, 74},  {2, 1, 77},  {3, 0.5f, 79}, {3.5f, 0.5f, 77},
                           {4, 2, 74},     {6, 1, 77},        {7, 1, 74},  {8, 1, 72},    {9, 1, 77},
                           {10, 1.5f, 81}, {11.5f, 0.5f, 79}, {12, 1, 79}, {13, 1, 76},   {14, 2, 72}};
    const Note answer[] = {{8, 1, 81},     {9, 1, 84},        {10, 1, 81}, {11, 1, 79},
                           {12, 1.5f, 79}, {13.5f, 0.5f, 77}, {14, 2, 76}};
    const Timbre leadT = triangleLead();
    for (int pass = 0; pass < 2; ++pass)
        for (const Note& n : phrase) {
            if (pass == 1 && n.beat >= 8)
                break;
            lead.tone(song.at(4 + 4 * pass, 0.0f) + n.beat * song.beat(),
                      n.beats * static_cast<float>(song.beat()) * 0.9f, noteHz(n.midi), 0.32f, leadT);
        }
    for (const Note& n : answer)
        lead.tone(song.at(8, 0.0f) + n.beat * song.beat(), n.beats * static_cast<float>(song.beat()) * 0.9f,
                  noteHz(n.midi), 0.32f, leadT);
    lead.echo(static_cast<float>(song.beat() * 0.5), 0.3f, 0.3f, 0.3f);
    bells.echo(static_cast<float>(song.beat() * 0.75), 0.35f, 0.35f, 0.3f);

    Stereo out(song.length(), loop);
    out.mix(drums, 0.85f, 0.0f);
    out.mix(bassBus, 0.9f, 0.0f);
    out.mix(padBus, 0.8f, 0.0f, 16.0f);
    out.mix(lead, 0.75f, 0.1f, 7.0f);
    out.mix(bells, 0.7f, -0.35f, 11.0f);
    return finish(std::move(out.samples()), 2, 0.55f, loop);
}

RenderedSound ambient() {
    // 16 s of wind, a low drone and birds far off.
    const double length = 16.0;
    Bus windL(length, true), windR(length, true), drone(length, true), birds(length, true);
    windL.noiseBed(1.0f, Filter::Band, 420.0f, 0.7f, 1.0f, 2, 0.6f, 3, 101);
    windR.noiseBed(1.0f, Filter::Band, 480.0f, 0.7f, 1.0f, 3, 0.6f, 2, 103);
    // Two long notes that overlap at both ends, so the drone never drops out.
    Timbre d{{{1.0f, 1.0f, 0.0f}, {2.0f, 0.15f, 0.0f}}, Envelope{3.0f, 0.0f, 1.0f, 3.0f}};
    for (double at : {0.0, 8.0}) {
        drone.tone(at, 6.5f, noteHz(45), 0.18f, d);
        drone.tone(at + 1.0, 6.0f, noteHz(52), 0.1f, d);
    }
    synth::Noise r(107);
    for (int i = 0; i < 5; ++i)
        bird(birds, 1.0 + 3.0 * i + r.range(0.0f, 1.0f), r);
    birds.echo(0.19f, 0.3f, 0.3f, 0.3f);
    Stereo out(length, true);
    out.mix(windL, 0.5f, -0.7f);
    out.mix(windR, 0.5f, 0.7f);
    out.mix(drone, 0.7f, 0.0f, 12.0f);
    out.mix(birds, 0.6f, 0.3f, 8.0f);
    return finish(std::move(out.samples()), 2, 0.45f, true);
}

RenderedSound startAmbient() {
    // A 9 s swell at scene start: a wide chord rises out of the wind and settles.
    const double length = 9.0;
    Bus wind(length, false), chord(length, false), birds(length, false);
    wind.noise(0.0, 6.5f, 0.6f, Filter::Band, 300.0f, 900.0f, 0.8f, Envelope{2.5f, 0.0f, 1.0f, 2.4f}, 111);
    Timbre sw = pad();
    sw.envelope = Envelope{2.5f, 0.0f, 1.0f, 3.0f};
    for (float m : {48.0f, 55.0f, 62.0f, 64.0f, 71.0f})
        chord.tone(0.3, 5.5f, noteHz(m), 0.14f, sw);
    synth::Noise r(113);
    for (double at : {1.6, 3.9, 5.7})
        bird(birds, at, r);
    birds.echo(0.21f, 0.3f, 0.3f, 0.3f);
    Stereo out(length, false);
    out.mix(wind, 0.6f, -0.3f, 10.0f);
    out.mix(chord, 0.8f, 0.0f, 15.0f);
    out.mix(birds, 0.6f, 0.4f, 6.0f);
    return finish(std::move(out.samples()), 2, 0.45f, false);
}

} // namespace

std::span<const SynthInfo> synthesisedSounds() {
    return kSounds;
}

const SynthInfo& synthInfo(SynthSound sound) {
    return kSounds[static_cast<std::size_t>(sound)];
}

RenderedSound renderSound(SynthSound sound) {
    switch (sound) {
    case SynthSound::MenuToggle:
        return menuToggle();
    case SynthSound::SetGame:
        return setGame();
    case SynthSound::StartGame:
        return startGame();
    case SynthSound::LevelComplete:
        return levelComplete();
    case SynthSound::LevelFail:
        return levelFail();
    case SynthSound::MissionComplete:
        return missionComplete();
    case SynthSound::HudResults:
        return hudResults();
    case SynthSound::LootCoin:
        return lootCoin();
    case SynthSound::UfoLand:
        return ufoLand();
    case SynthSound::UfoMetal:
        return ufoMetal();
    case SynthSound::UfoWood:
        return ufoWood();
    case SynthSound::UfoJump:
        return ufoJump();
    case SynthSound::UfoRecords:
        return ufoRecords();
    case SynthSound::UfoEngine:
        return ufoEngine();
    case SynthSound::RocketBooster:
        return rocketBooster();
    case SynthSound::StartAmbient:
        return startAmbient();
    case SynthSound::Ambient:
        return ambient();
    case SynthSound::Theme01:
        return theme01();
    case SynthSound::Theme02:
        return theme02();
    }
    return {};
}

void addSynthesisedClips(eng::ClipLibrary& library) {
    std::vector<eng::AudioClipPtr> clips(kSounds.size());
    // The long tracks come first in the list of work, so they start first and the short ones fill in.
    std::array<std::size_t, kSounds.size()> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = order.size() - 1 - i;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < order.size();) {
            const SynthInfo& info = kSounds[order[k]];
            RenderedSound r = renderSound(info.sound);
            clips[order[k]] = std::make_shared<const eng::AudioClip>(
                eng::AudioClip::fromFloat(info.name, r.channels, r.samples));
        }
    };
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    pool.clear(); // joins
    for (auto& clip : clips)
        library.add(std::move(clip));
}

std::vector<eng::AudioClipPtr> effectClipTable(const eng::ClipLibrary& library) {
    std::vector<eng::AudioClipPtr> table;
    for (int i = 0; i < kSoundTypeCount; ++i)
        table.push_back(library.find(kSounds[static_cast<std::size_t>(i)].name));
    return table;
}

std::vector<eng::AudioClipPtr> musicClipTable(const eng::ClipLibrary& library) {
    return {library.find(kClipStartAmbient), library.find(kClipAmbient), library.find(kClipTheme01)};
}

} // namespace game
