/*
 * Every sound of the game is computed here as float samples instead of being read from files. An
 * effect is a function that plays tones and noise onto a bus and passes it through mono and
 * finish, which set the peak level and soften the ends of sounds that do not loop. The themes are
 * data: renderSong reads a SongScore, plays its parts one at a time and mixes them into a stereo
 * picture. renderSound picks the renderer for a SynthSound, synthesiseClips runs all of them over
 * several threads, and the table functions at the end pick finished clips from the library by
 * name. Noise takes fixed seeds, so the random-looking details are chosen in the code.
 */
#include "audio/sound_bank.h"

#include "audio/sound_types.h"
#include "audio/synth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace game {
namespace {

using synth::Bus;
using synth::Envelope;
using synth::noteHz;
using synth::Partial;
using synth::Stereo;
using synth::Timbre;
using Filter = synth::Bus::Filter;

// The order matters: the shot rows of kSounds take their names from here by index, so a name moved
// here moves to another sound.
constexpr std::array<const char*, 6> kShotNames{"AMBIENT_BIRDS", "AMBIENT_BELL",  "AMBIENT_WOODPECKER",
                                                "AMBIENT_WIND",  "AMBIENT_WATER", "AMBIENT_CROWD"};

// Rows must stand in the order of the SynthSound values, because synthInfo uses the value as an
// index. The first kSoundTypeCount rows also form the effect table, so a new sound must not be
// slipped in among them without its sound type. The bool agrees with the loop choice each renderer
// makes for its bus, and the last number with the channels it returns.
constexpr std::array<SynthInfo, 25> kSounds{{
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
    {SynthSound::ShotBirds, kShotNames[0], false, 1},
    {SynthSound::ShotBell, kShotNames[1], false, 1},
    {SynthSound::ShotWoodpecker, kShotNames[2], false, 1},
    {SynthSound::ShotWind, kShotNames[3], false, 1},
    {SynthSound::ShotWater, kShotNames[4], false, 1},
    {SynthSound::ShotCrowd, kShotNames[5], false, 1},
}};

// --- Timbres ---------------------------------------------------------------------------------------

Timbre pluck(float release = 0.12f) {
    return Timbre{{{1.0f, 1.0f, 0.35f}, {2.0f, 0.45f, 0.16f}, {3.0f, 0.22f, 0.09f}},
                  Envelope{0.004f, 0.0f, 1.0f, release}};
}

Timbre softSquare(float release = 0.08f) {
    // Odd partials only, as in a square wave, but weaker than the 1/3, 1/5 and 1/7 of a true one,
    // which takes the edge off.
    return Timbre{{{1.0f, 1.0f, 0.0f}, {3.0f, 0.3f, 0.25f}, {5.0f, 0.16f, 0.15f}, {7.0f, 0.08f, 0.1f}},
                  Envelope{0.004f, 0.12f, 0.6f, release}};
}

Timbre pad() {
    return Timbre{{{1.0f, 1.0f, 0.0f}, {2.0f, 0.22f, 0.0f}}, Envelope{0.45f, 0.0f, 1.0f, 0.9f}};
}

Timbre brass() {
    Timbre t{{}, Envelope{0.045f, 0.4f, 0.75f, 0.14f}};
    // Levels fall as 1/h up to the third partial and faster above it: the fourth gets 1 / (4 *
    // 1.6), about 0.16, instead of 0.25, so the tone stays full without turning shrill.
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
    // Odd partials at one over their number squared, the series of a triangle wave cut off after
    // the seventh.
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

// An FM strike with a plain sine at the same pitch to keep the note clear. Both have length 0, so
// what is heard is the release, and `ring` sets how long that lasts. A bus that does not loop
// needs room for it after the start.
void bell(Bus& bus, double start, float midi, float level, float ring = 0.9f) {
    bus.fm(start, 0.0f, noteHz(midi), level, 3.5f, 2.2f, 0.25f, Envelope{0.002f, 0.0f, 1.0f, ring});
    bus.tone(start, 0.0f, noteHz(midi), level * 0.6f,
             Timbre{{{1.0f, 1.0f, ring * 0.5f}}, Envelope{0.002f, 0.0f, 1.0f, ring}});
}

// Scales first and fades after, so the 3 ms edges do not affect the peak. A loop gets no fade,
// since its ends meet and a fade would be heard as a dip at each turn.
RenderedSound finish(std::vector<float> samples, int channels, float peak, bool loop) {
    synth::normalise(samples, peak);
    if (!loop)
        synth::fadeEdges(samples, channels, 0.003f);
    return RenderedSound{channels, std::move(samples)};
}

// Moves the samples out, so the bus is spent afterwards. Loop or not is asked of the bus, which
// keeps that choice in one place, its constructor.
RenderedSound mono(Bus& bus, float peak) {
    return finish(std::move(bus.samples()), 1, peak, bus.wraps());
}

// --- Effects ---------------------------------------------------------------------------------------

RenderedSound menuToggle() {
    Bus b(0.1, false);
    b.tone(0.0, 0.0f, 1480.0f, 0.8f,
           Timbre{{{1.0f, 1.0f, 0.018f}, {2.0f, 0.3f, 0.01f}}, Envelope{0.001f, 0.0f, 1.0f, 0.07f}});
    // Starts 12 ms after the first tone and a fifth above it (2220 / 1480 = 1.5), so the two are
    // heard as one click with some colour.
    b.tone(0.012, 0.0f, 2220.0f, 0.35f, Timbre{{{1.0f, 1.0f, 0.015f}}, Envelope{0.001f, 0.0f, 1.0f, 0.06f}});
    return mono(b, 0.55f);
}

RenderedSound setGame() {
    Bus b(0.75, false);
    bell(b, 0.0, 76.0f, 0.7f, 0.5f);
    // The later bell decides the length of the bus: it starts at 0.12 s and rings for 0.55 s,
    // which ends inside the 0.75 s.
    bell(b, 0.12, 83.0f, 0.6f, 0.55f);
    return mono(b, 0.6f);
}

RenderedSound startGame() {
    Bus b(0.85, false);
    const float notes[] = {72, 76, 79, 84};
    // Three short steps up a C major chord and a held top note. The last starts at 0.255 s, lasts
    // 0.3 s and releases in 0.25 s, so it is over by about 0.8 s of the 0.85 s bus.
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
    // The closing chord, with a faint bell an octave above each note. Its tones end at 0.62 + 0.7
    // + 0.5 = 1.82 s, inside the 2 s bus.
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
    // Falls by a semitone every 0.32 s; the last note follows at 0.96 s, the fourth place in the
    // same rhythm.
    for (int i = 0; i < 3; ++i)
        b.tone(0.32 * i, 0.26f, noteHz(notes[i]), 0.6f, t);
    Timbre last = t;
    last.vibratoHz = 5.5f;
    // A much wider wobble than the 0.12 semitones of the lead timbre, for the last note only.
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
    // The three repeated notes and the short climb before this lead to the full chord at 1.0 s,
    // where bass and kick land together.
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
    // Both bells wait until 0.21 s, just after the 0.18 s of noise, so the swish leads into them.
    bell(b, 0.21, 81.0f, 0.55f, 0.55f);
    bell(b, 0.21, 88.0f, 0.25f, 0.5f);
    return mono(b, 0.65f);
}

RenderedSound lootCoin() {
    Bus b(0.45, false);
    Timbre t{{{1.0f, 1.0f, 0.0f}, {3.0f, 0.3f, 0.12f}, {5.0f, 0.12f, 0.08f}},
             Envelope{0.002f, 0.0f, 1.0f, 0.02f}};
    b.tone(0.0, 0.065f, 987.77f, 0.5f, t);
    // The timbre is reused with a new envelope: the second note has a sustain of 0, so it dies
    // away while held, where the first stays level for its short length.
    t.envelope = Envelope{0.002f, 0.09f, 0.0f, 0.06f};
    b.tone(0.07, 0.3f, 1318.5f, 0.5f, t);
    return mono(b, 0.6f);
}

RenderedSound ufoLand() {
    Bus b(0.6, false);
    // A falling sine gives the weight; a short burst of low noise the contact.
    double p = 0.0;
    // Runs for 0.55 s, within the 0.6 s bus, writing one sample at a time.
    for (int i = 0; i < static_cast<int>(0.55 * synth::kRate); ++i) {
        const float t = static_cast<float>(i) / synth::kRate;
        // Starts at 123 Hz and sinks towards 38 Hz; after 0.06 s it is at about 69 Hz.
        const float hz = 38.0f + 85.0f * std::exp(-t / 0.06f);
        // Three factors shape the level: a 3 ms rise against a click at the start, an exponential
        // fall, and a straight line that reaches 0 at 0.55 s so the end is not cut off.
        b.add(i, 0.9f * std::min(1.0f, t / 0.003f) * std::exp(-t / 0.13f) * std::max(0.0f, 1.0f - t / 0.55f) *
                     synth::sine(p));
        // The phase is summed step by step because the pitch changes all the time; multiplying the
        // current pitch by the time would make the phase run wrong. It counts whole turns, so one
        // second at 50 Hz adds 50.
        p += hz / synth::kRate;
    }
    b.noise(0.0, 0.0f, 0.6f, Filter::Low, 500.0f, 200.0f, 0.7f, Envelope{0.002f, 0.0f, 1.0f, 0.12f}, 21);
    b.tone(0.0, 0.0f, 180.0f, 0.25f, Timbre{{{1.0f, 1.0f, 0.03f}}, Envelope{0.002f, 0.0f, 1.0f, 0.1f}});
    return mono(b, 0.85f);
}

RenderedSound ufoMetal() {
    Bus b(1.15, false);
    b.noise(0.0, 0.0f, 0.55f, Filter::Band, 3400.0f, 2200.0f, 0.8f, Envelope{0.001f, 0.0f, 1.0f, 0.22f}, 31);
    // Ratios that are not whole numbers keep the partials from blending into one note, which is
    // what makes the hit sound like metal.
    const float ratios[] = {1.0f, 1.47f, 2.09f, 2.56f, 3.14f, 4.17f, 5.43f};
    auto clang = [&](double at, float base, float level) {
        // Higher partials are quieter and shorter. At a base of 310 Hz and level 0.5 the last one
        // lies near 1683 Hz with a level of about 0.14.
        for (int i = 0; i < 7; ++i)
            b.tone(at, 0.0f, base * ratios[i], level / (1.0f + 0.45f * i),
                   Timbre{{{1.0f, 1.0f, 0.45f / (1.0f + 0.5f * i)}}, Envelope{0.001f, 0.0f, 1.0f, 0.95f}});
    };
    clang(0.0, 310.0f, 0.5f);
    clang(0.085, 455.0f, 0.28f);
    // Small rattles after the hit. The seed is made from the start time, so each gets its own
    // noise instead of a copy of the one before.
    for (double at : {0.2, 0.31, 0.38, 0.52})
        b.noise(at, 0.0f, 0.22f, Filter::Band, 4200.0f, 3000.0f, 1.2f, Envelope{0.001f, 0.0f, 1.0f, 0.05f},
                static_cast<std::uint32_t>(at * 1000));
    b.kick(0.0, 0.35f);
    return mono(b, 0.85f);
}

RenderedSound ufoWood() {
    Bus b(0.85, false);
    b.noise(0.0, 0.0f, 0.8f, Filter::Band, 1900.0f, 1200.0f, 1.4f, Envelope{0.001f, 0.0f, 1.0f, 0.05f}, 41);
    // Lower resonances are louder: 165 Hz gets 0.4 and 620 Hz about 0.18.
    for (float hz : {165.0f, 245.0f, 410.0f, 620.0f})
        b.tone(0.0, 0.0f, hz, 0.3f * 165.0f / hz + 0.1f,
               Timbre{{{1.0f, 1.0f, 0.06f}}, Envelope{0.001f, 0.0f, 1.0f, 0.3f}});
    synth::Noise r(43);
    // Seven splinters, one each 55 ms with up to 30 ms of scatter, so the last starts by 0.4 s.
    // Their noise weakens from 0.5 to 0.125. All draws come from one generator, so adding or
    // moving a draw changes the splinters after it.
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
    // The run climbs for 0.35 s and the brass chord enters at 0.45 s, so the chord arrives as the
    // next step of the same rise.
    const float up[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i)
        bell(b, 0.07 * i, up[i], 0.35f, 0.6f);
    const Timbre br = brass();
    for (float m : {60.0f, 72.0f, 76.0f, 79.0f})
        b.tone(0.45, 1.0f, noteHz(m), 0.28f, br);
    b.tone(0.45, 1.0f, noteHz(36), 0.35f, bass());
    synth::Noise r(71);
    const float sparkle[] = {96, 98, 100, 103, 105};
    // Nine light bells go round the five notes, about 0.12 s apart with a little scatter, over the
    // held chord.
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
        // Twelve harmonics of 42 Hz, from 42 to 504 Hz. The level falls slightly slower than 1/h:
        // the twelfth still has about 0.05 against 0.5 for the first.
        const float level = 0.5f / std::pow(static_cast<float>(h), 0.9f);
        // A random start phase for each harmonic keeps their peaks from piling up at the same
        // instant.
        const double phase0 = r.range(0.0f, 1.0f);
        for (int i = 0; i < b.frames(); ++i) {
            const double u = static_cast<double>(i) / synth::kRate;
            // The firing rhythm, 20 times a second, gives the engine its chug.
            const float chug = 0.75f + 0.25f * synth::sine(20.0 * u + 0.1 * h);
            b.data()[i] += level * chug * synth::sine(phase0 + 42.0 * h * u);
        }
    }
    b.noiseBed(0.25f, Filter::Band, 600.0f, 0.8f, 0.3f, 3, 0.3f, 20, 83);
    // Comes after the harmonics and the noise are both on the bus, so it dulls them together.
    b.lowpass(2200.0f);
    return mono(b, 0.5f);
}

RenderedSound rocketBooster() {
    Bus b(2.0, true);
    b.noiseBed(1.0f, Filter::Low, 900.0f, 0.6f, 0.4f, 3, 0.25f, 6, 91);
    b.noiseBed(0.8f, Filter::Band, 240.0f, 0.9f, 0.3f, 2, 0.2f, 5, 93);
    // The hum at 38 Hz and its swell at 6 Hz make 76 and 12 whole turns in the 2 s, so both meet
    // themselves at the loop's seam.
    for (int i = 0; i < b.frames(); ++i)
        b.data()[i] += 0.25f * synth::sine(38.0 * i / synth::kRate) *
                       (0.8f + 0.2f * synth::sine(6.0 * i / synth::kRate));
    synth::Noise r(95);
    // Crackles may start anywhere in the loop, even right at its end, since the bus wraps their
    // tails round to the beginning.
    for (int i = 0; i < 40; ++i)
        b.noise(r.range(0.0f, 2.0f), 0.0f, 0.25f, Filter::Band, 2500.0f, 1500.0f, 1.5f,
                Envelope{0.001f, 0.0f, 1.0f, 0.02f}, 100 + static_cast<std::uint32_t>(i));
    return mono(b, 0.6f);
}

// --- Music -----------------------------------------------------------------------------------------

struct Note {
    // Where the note starts, in beats from the beginning of the bar its run is laid at.
    float beat;
    // How long it is held, in beats, before a player shortens it.
    float beats;
    // A pitch in a melody, but semitones above the chord's root in a bass groove.
    float midi;
};

// Turns bars and beats into seconds, with four beats to a bar and both counted from 0. At 120 bpm
// a beat is 0.5 s, so at(8, 2) is 34 beats, or 17 s, and 12 bars last 24 s.
struct Song {
    float bpm;
    int bars;
    double beat() const { return 60.0 / bpm; }
    // The parameter hides the method of the same name, hence `this->`.
    double at(int bar, float beat) const { return (bar * 4 + beat) * this->beat(); }
    double length() const { return bars * 4 * beat(); }
};

// Takes the generator by reference and draws on, so birds played in a row from one generator
// differ from each other.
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

// A song is a four-chord cycle, one chord a bar, played by five buses: drums, bass, pad, lead and a
// figure (an arpeggio or bells) over the chords. A score holds only numbers and notes; renderSong
// plays any of them, so a new theme is a new table.

constexpr int kCycleBars = 4; // chords in the cycle, and bars in a phrase

// Bars count from 0, so in a 12-bar song these are bars 3, 7 and 11.
bool lastBarOfPhrase(int bar) {
    return bar % kCycleBars == kCycleBars - 1;
}

// A level across the steps of a bar: `accent` on every `every`-th step from `first`, `level` elsewhere.
struct Accent {
    int every;
    int first;
    float accent;
    float level;
    // With {2, 1, 0.22, 0.12} the odd steps get 0.22 and the even ones 0.12. `first` must be
    // smaller than `every`, or no step is accented.
    float at(int step) const { return step % every == first ? accent : level; }
};

// Where a bus sits in the stereo picture.
struct Mix {
    // The gain has no default; a part that gives only this number sits in the centre with no
    // widening.
    float gain;
    float pan = 0.0f;
    float widthMs = 0.0f;
};

struct Echo {
    // In beats, so the repeats keep to the rhythm at whatever tempo the score has.
    double delayBeats;
    float feedback;
    float wet;
    float damping;
};

struct KickHit {
    float beat;
    float level;
    bool phraseEndOnly = false; // only in the last bar of each chord cycle
};

struct SnareHit {
    float beat;
    float level;
    // The bar is added when the hit is played, so the same hit draws different noise in each bar.
    // Seeds 1000 and 2000 leave the two hits of a bar far apart.
    std::uint32_t seed; // plus the bar
};

// The steady subdivision over the beat: closed hats (open on the cycle's last step) or a shaker.
enum class TickVoice { Hat, Shaker };
struct Ticks {
    TickVoice voice;
    int steps; // per bar
    // Times `steps` this should come to the four beats of a bar, as in 8 * 0.5 and 16 * 0.25.
    float stepBeats;
    Accent accent;
    int fromBar;
    std::uint32_t seed; // plus the step's index in the song
};

struct DrumPart {
    std::vector<KickHit> kicks;
    // Holds back the snares alone; kicks play from bar 0 and the ticks have their own first bar.
    int snareFromBar;
    std::vector<SnareHit> snares;
    Ticks ticks;
    Mix mix;
};

struct PadPart {
    // Kept under four beats so that a chord starts its release before the next one comes in.
    float beats; // each chord's length
    float level;
    std::vector<float> voices; // semitones off each chord note, one tone each
    Mix mix;
};

struct BassPart {
    // A view, not a copy: it must point at notes that outlive the score, as the constexpr tables
    // do.
    std::span<const Note> groove; // midi: semitones above the chord's root
    float gate;                   // of each note's length
    float level;
    int quietBars; // the intro plays the bass at `quietGain`
    float quietGain;
    Mix mix;
};

enum class FigureVoice { Pluck, Bell };
struct ChordTone {
    // A chord has three notes, so this is 0 to 2; a fourth tone repeats one of them in another
    // octave.
    int index; // into the chord
    float semitones;
};
struct FigurePart {
    FigureVoice voice;
    float release; // a pluck's release, a bell's ring
    std::array<ChordTone, 4> tones;
    int steps; // per bar, walking through the tones
    double stepBeats;
    float noteBeats; // plucks only; a bell rings out
    Accent accent;
    bool turnsWithChord; // each chord starts one tone further on
    double tailSeconds;  // a bar's last notes ring this far into the next
    int fromBar;
    Echo echo;
    Mix mix;
};

// A run of notes laid from a bar on, up to (not including) the beat `untilBeat`.
struct MelodyPart {
    // Must be sorted by `beat`, since playLead stops at the first note that reaches `untilBeat`.
    // The notes are only viewed here and have to stay alive elsewhere.
    std::span<const Note> notes;
    int bar;
    float untilBeat = std::numeric_limits<float>::infinity();
};

// An FM layer under the lead's tone.
struct FmLayer {
    float level;
    float ratio;
    float index;
    float indexDecay;
    Envelope envelope;
};

struct LeadPart {
    std::vector<MelodyPart> melody;
    // Empty for a lead made of the plain tone alone.
    std::optional<FmLayer> fm;
    float level;
    Timbre timbre;
    Echo echo;
    Mix mix;
};

struct SongScore {
    float bpm;
    int bars;
    // Runs in step with `roots`: the same index, the bar modulo four, picks the chord for pad and
    // figure and the root for the bass.
    std::array<std::array<float, 3>, kCycleBars> chords;
    std::array<float, kCycleBars> roots;
    DrumPart drums;
    PadPart pad;
    BassPart bass;
    FigurePart figure;
    LeadPart lead;
    float peak;
};

// Eighths on the root, the octave on two and four, the fifth leading into the next bar.
constexpr Note kTheme01Groove[] = {{0, 0.38f, 0}, {0.5f, 0.38f, 0}, {1, 0.38f, 12}, {1.5f, 0.38f, 0},
                                   {2, 0.38f, 0}, {2.5f, 0.38f, 0}, {3, 0.38f, 12}, {3.5f, 0.38f, 7}};
// Spans 32 beats, which is eight bars. Laid from bar 4 it ends exactly with the 12-bar song.
constexpr Note kTheme01Melody[] = {
    {0, 1, 76},      {1, 0.5, 79}, {1.5, 0.5, 81}, {2, 1, 79},      {3, 1, 76},    {4, 1.5, 74},
    {5.5, 0.5, 71},  {6, 1, 74},   {7, 1, 79},     {8, 1, 72},      {9, 1, 76},    {10, 1.5, 81},
    {11.5, 0.5, 79}, {12, 1, 81},  {13, 0.5, 79},  {13.5, 0.5, 77}, {14, 2, 76},   {16, 0.5, 79},
    {16.5, 0.5, 81}, {17, 1, 84},  {18, 0.5, 81},  {18.5, 0.5, 79}, {19, 1, 76},   {20, 1, 74},
    {21, 1, 79},     {22, 1, 83},  {23, 0.5, 81},  {23.5, 0.5, 79}, {24, 1.5, 81}, {25.5, 0.5, 76},
    {26, 1, 84},     {27, 1, 83},  {28, 1, 81},    {29, 1, 77},     {30, 2, 79},
};

// C major, 120 bpm, 12 bars (24 s): intro, then the melody with arpeggios under its second half,
// back to the intro without a seam.
SongScore theme01Score() {
    // The parts enter one by one: kick, pad and a quiet bass at bar 0, hats and the full bass at
    // bar 2, snare and lead at bar 4, arpeggio at bar 8. The pad doubles each note 0.04 semitones
    // below and above, and the slight mistuning makes it shimmer.
    return SongScore{
        .bpm = 120.0f,
        .bars = 12,
        .chords = {{{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}}},
        .roots = {36, 43, 45, 41},
        .drums = {.kicks = {{0.0f, 0.8f}, {2.0f, 0.8f}, {3.5f, 0.5f, true}},
                  .snareFromBar = 4,
                  .snares = {{1.0f, 0.45f, 1000}, {3.0f, 0.45f, 2000}},
                  .ticks = {.voice = TickVoice::Hat,
                            .steps = 8,
                            .stepBeats = 0.5f,
                            .accent = {2, 1, 0.22f, 0.12f},
                            .fromBar = 2,
                            .seed = 3000},
                  .mix = {0.9f}},
        .pad = {.beats = 3.6f, .level = 0.12f, .voices = {-0.04f, 0.04f}, .mix = {0.8f, 0.0f, 14.0f}},
        .bass = {.groove = kTheme01Groove,
                 .gate = 1.0f,
                 .level = 0.35f,
                 .quietBars = 2,
                 .quietGain = 0.55f,
                 .mix = {0.9f}},
        .figure = {.voice = FigureVoice::Pluck,
                   .release = 0.08f,
                   .tones = {{{0, 12}, {1, 12}, {2, 12}, {0, 24}}},
                   .steps = 16,
                   .stepBeats = 0.25,
                   .noteBeats = 0.18f,
                   .accent = {4, 0, 0.16f, 0.11f},
                   .turnsWithChord = false,
                   .tailSeconds = 0.2,
                   .fromBar = 8,
                   .echo = {0.75, 0.3f, 0.3f, 0.3f},
                   .mix = {0.6f, 0.35f, 9.0f}},
        .lead = {.melody = {{kTheme01Melody, 4}},
                 .fm = FmLayer{0.3f, 1.0f, 1.6f, 0.35f, Envelope{0.006f, 0.5f, 0.55f, 0.18f}},
                 .level = 0.22f,
                 .timbre = softSquare(0.12f),
                 .echo = {0.75, 0.35f, 0.35f, 0.35f},
                 .mix = {0.75f, -0.15f, 6.0f}},
        .peak = 0.55f,
    };
}

constexpr Note kTheme02Groove[] = {{0, 1, 0}, {1.5f, 0.5f, 0}, {2, 1, 12}, {3.5f, 0.5f, 7}};
// Four bars long. Its eighth note ends on beat 8, so the phrase can be cut there without breaking
// a note.
constexpr Note kTheme02Phrase[] = {{0, 1.5f, 69},    {1.5f, 0.5f, 74}, {2, 1, 77},     {3, 0.5f, 79},
                                   {3.5f, 0.5f, 77}, {4, 2, 74},       {6, 1, 77},     {7, 1, 74},
                                   {8, 1, 72},       {9, 1, 77},       {10, 1.5f, 81}, {11.5f, 0.5f, 79},
                                   {12, 1, 79},      {13, 1, 76},      {14, 2, 72}};
// Its first note is on beat 8 of its own count, so that it can be laid at the same bar as the
// phrase and take over halfway.
constexpr Note kTheme02Answer[] = {{8, 1, 81},     {9, 1, 84},        {10, 1, 81}, {11, 1, 79},
                                   {12, 1.5f, 79}, {13.5f, 0.5f, 77}, {14, 2, 76}};

// D minor, 112 bpm, 12 bars (25.7 s): bells and a triangle lead over a syncopated bass. The phrase
// comes twice; the second time its last half gives way to the answer.
SongScore theme02Score() {
    // The lead rests for four bars, then plays the phrase in bars 4 to 7. At bar 8 the phrase runs
    // up to beat 8 only, and the answer, laid at bar 8 as well, fills bars 10 and 11. The bass has
    // no quiet intro here, so its quiet gain is not reached.
    return SongScore{
        .bpm = 112.0f,
        .bars = 12,
        .chords = {{{62, 65, 69}, {62, 65, 70}, {60, 65, 69}, {60, 64, 67}}},
        .roots = {38, 34, 41, 36},
        .drums = {.kicks = {{0.0f, 0.8f}, {2.5f, 0.6f}},
                  .snareFromBar = 2,
                  .snares = {{1.0f, 0.3f, 4000}, {3.0f, 0.35f, 5000}},
                  .ticks = {.voice = TickVoice::Shaker,
                            .steps = 16,
                            .stepBeats = 0.25f,
                            .accent = {4, 2, 0.16f, 0.08f},
                            .fromBar = 0,
                            .seed = 6000},
                  .mix = {0.85f}},
        .pad = {.beats = 3.5f, .level = 0.14f, .voices = {-12.0f}, .mix = {0.8f, 0.0f, 16.0f}},
        .bass = {.groove = kTheme02Groove,
                 .gate = 0.85f,
                 .level = 0.4f,
                 .quietBars = 0,
                 .quietGain = 1.0f,
                 .mix = {0.9f}},
        .figure = {.voice = FigureVoice::Bell,
                   .release = 0.5f,
                   .tones = {{{0, 12}, {2, 12}, {1, 12}, {2, 12}}},
                   .steps = 8,
                   .stepBeats = 0.5,
                   .noteBeats = 0.0f,
                   .accent = {2, 0, 0.12f, 0.08f},
                   .turnsWithChord = true,
                   .tailSeconds = 0.6,
                   .fromBar = 0,
                   .echo = {0.75, 0.35f, 0.35f, 0.3f},
                   .mix = {0.7f, -0.35f, 11.0f}},
        .lead = {.melody = {{kTheme02Phrase, 4}, {kTheme02Phrase, 8, 8.0f}, {kTheme02Answer, 8}},
                 .fm = std::nullopt,
                 .level = 0.32f,
                 .timbre = triangleLead(),
                 .echo = {0.5, 0.3f, 0.3f, 0.3f},
                 .mix = {0.75f, 0.1f, 7.0f}},
        .peak = 0.55f,
    };
}

// One bar of each chord for the pad, the bass or the figure: rendered once, laid wherever the chord
// comes.
using ChordBars = std::vector<Bus>;

// One tone for each pair of chord note and voice: six with the two detuned voices of the first
// theme, three with the single lower octave of the second.
void renderPadBar(Bus& bar, const PadPart& pad, const std::array<float, 3>& chord, float beat,
                  const Timbre& timbre) {
    for (float m : chord)
        for (float voice : pad.voices)
            bar.tone(0.0, pad.beats * beat, noteHz(m + voice), pad.level, timbre);
}

void renderBassBar(Bus& bar, const BassPart& bass, float root, float beat, const Timbre& timbre) {
    // Each length is cut by `gate`: a one-beat note at 112 bpm with 0.85 sounds for about 0.46 s,
    // leaving a small gap before the next.
    for (const Note& n : bass.groove)
        bar.tone(n.beat * beat, n.beats * beat * bass.gate, noteHz(root + n.midi), bass.level, timbre);
}

void renderFigureBar(Bus& bar, const FigurePart& figure, const std::array<float, 3>& chord, int chordIndex,
                     float beat) {
    std::array<float, 4> tones{};
    // Worked out once per chord: {60, 64, 67} with the first theme's tones becomes 72, 76, 79 and
    // 84.
    for (std::size_t t = 0; t < tones.size(); ++t)
        tones[t] = chord[static_cast<std::size_t>(figure.tones[t].index)] + figure.tones[t].semitones;
    const int turn = figure.turnsWithChord ? chordIndex : 0;
    for (int s = 0; s < figure.steps; ++s) {
        const double at = figure.stepBeats * s * beat;
        // Walks round the four tones. When `turnsWithChord` is set, chord 1 begins on the second
        // tone and chord 2 on the third, so the pattern does not restart the same way in each bar.
        const float midi = tones[static_cast<std::size_t>(s + turn) % tones.size()];
        const float level = figure.accent.at(s);
        if (figure.voice == FigureVoice::Pluck)
            bar.tone(at, figure.noteBeats * beat, noteHz(midi), level, pluck(figure.release));
        else
            bell(bar, at, midi, level, figure.release);
    }
}

ChordBars renderPadBars(const SongScore& score, const Song& song) {
    const Timbre timbre = pad();
    // The start of bar 1 is the length of one bar.
    const double barLength = song.at(1, 0.0f);
    const float beat = static_cast<float>(song.beat());
    ChordBars bars;
    // The extra second holds the release: at 120 bpm the chord is held 1.8 s and releases in 0.9
    // s, past the 2 s bar but inside the 3 s bus. The reference from emplace_back is used up
    // before the next call can move the vector's contents.
    for (std::size_t c = 0; c < score.chords.size(); ++c)
        renderPadBar(bars.emplace_back(barLength + 1.0, false), score.pad, score.chords[c], beat, timbre);
    return bars;
}

ChordBars renderBassBars(const SongScore& score, const Song& song) {
    const Timbre timbre = bass();
    const double barLength = song.at(1, 0.0f);
    const float beat = static_cast<float>(song.beat());
    ChordBars bars;
    for (std::size_t c = 0; c < score.chords.size(); ++c)
        renderBassBar(bars.emplace_back(barLength + 0.2, false), score.bass, score.roots[c], beat, timbre);
    return bars;
}

ChordBars renderFigureBars(const SongScore& score, const Song& song) {
    const double barLength = song.at(1, 0.0f);
    const float beat = static_cast<float>(song.beat());
    ChordBars bars;
    // The last arpeggio note of the first theme starts at 1.875 s and ends after the 2 s bar, so
    // without `tailSeconds` its end would have no room.
    for (std::size_t c = 0; c < score.chords.size(); ++c)
        renderFigureBar(bars.emplace_back(barLength + score.figure.tailSeconds, false), score.figure,
                        score.chords[c], static_cast<int>(c), beat);
    return bars;
}

void layPad(const Song& song, const ChordBars& bars, Bus& padBus) {
    // The rendered bars are longer than a bar, so each tail sounds on under the next chord. The
    // tail of the last bar wraps round to the start of the looping song bus.
    for (int bar = 0; bar < song.bars; ++bar)
        padBus.mixIn(bars[static_cast<std::size_t>(bar % kCycleBars)], song.at(bar, 0.0f), 1.0f);
}

void layBass(const SongScore& score, const Song& song, const ChordBars& bars, Bus& bassBus) {
    for (int bar = 0; bar < song.bars; ++bar)
        bassBus.mixIn(bars[static_cast<std::size_t>(bar % kCycleBars)], song.at(bar, 0.0f),
                      bar < score.bass.quietBars ? score.bass.quietGain : 1.0f);
}

void layFigure(const SongScore& score, const Song& song, const ChordBars& bars, Bus& figureBus) {
    // Starts late but still picks the chord by the song's bar number, so the figure agrees with
    // pad and bass wherever it enters.
    for (int bar = score.figure.fromBar; bar < song.bars; ++bar)
        figureBus.mixIn(bars[static_cast<std::size_t>(bar % kCycleBars)], song.at(bar, 0.0f), 1.0f);
}

void shaker(Bus& bus, double at, float level, std::uint32_t seed) {
    bus.noise(at, 0.0f, level, Filter::Band, 6000.0f, 5000.0f, 1.2f, Envelope{0.003f, 0.0f, 1.0f, 0.045f},
              seed);
}

void playTicks(Bus& drums, const Ticks& ticks, const Song& song, int bar) {
    if (bar < ticks.fromBar)
        return;
    const bool phraseEnd = lastBarOfPhrase(bar);
    for (int s = 0; s < ticks.steps; ++s) {
        const double at = song.at(bar, ticks.stepBeats * s);
        const float level = ticks.accent.at(s);
        // Gives each step in the song its own seed: with base 3000 and eight steps, step 3 of bar
        // 2 gets 3000 + 19.
        const std::uint32_t seed = ticks.seed + static_cast<std::uint32_t>(bar * ticks.steps + s);
        if (ticks.voice == TickVoice::Hat)
            drums.hat(at, level, s == ticks.steps - 1 && phraseEnd, seed);
        else
            shaker(drums, at, level, seed);
    }
}

void playDrums(Bus& drums, const DrumPart& part, const Song& song) {
    // The kick is the same each time, so it is rendered once at full level and mixed in with the
    // level of the hit. Snares are played anew because their seed changes with the bar.
    Bus kick(0.4, false);
    kick.kick(0.0, 1.0f);
    for (int bar = 0; bar < song.bars; ++bar) {
        const bool phraseEnd = lastBarOfPhrase(bar);
        for (const KickHit& hit : part.kicks)
            if (!hit.phraseEndOnly || phraseEnd)
                drums.mixIn(kick, song.at(bar, hit.beat), hit.level);
        if (bar >= part.snareFromBar)
            for (const SnareHit& hit : part.snares)
                drums.snare(song.at(bar, hit.beat), hit.level, hit.seed + static_cast<std::uint32_t>(bar));
        playTicks(drums, part.ticks, song, bar);
    }
}

void playLead(Bus& lead, const LeadPart& part, const Song& song) {
    for (const MelodyPart& phrase : part.melody)
        for (const Note& n : phrase.notes) {
            // Leaving the loop here skips the rest of this run only; the next MelodyPart still
            // plays.
            if (n.beat >= phrase.untilBeat)
                break;
            // The note's beat counts from the part's own bar: beat 8 of a run laid at bar 8 sounds
            // at the start of bar 10.
            const double at = song.at(phrase.bar, 0.0f) + n.beat * song.beat();
            const float len = n.beats * static_cast<float>(song.beat()) * 0.9f; // a little detached
            if (part.fm)
                lead.fm(at, len, noteHz(n.midi), part.fm->level, part.fm->ratio, part.fm->index,
                        part.fm->indexDecay, part.fm->envelope);
            lead.tone(at, len, noteHz(n.midi), part.level, part.timbre);
        }
}

void echo(Bus& bus, const Echo& e, const Song& song) {
    // 0.75 beats at 120 bpm is a delay of 0.375 s. Because it works on the whole bus, it must run
    // after the part's last note is on it.
    bus.echo(static_cast<float>(song.beat() * e.delayBeats), e.feedback, e.wet, e.damping);
}

void mix(Stereo& out, const Bus& bus, const Mix& m) {
    out.mix(bus, m.gain, m.pan, m.widthMs);
}

RenderedSound renderSong(const SongScore& score) {
    const Song song{score.bpm, score.bars};
    const bool loop = true;
    // Each part goes into the stereo picture as soon as it is played and is freed then, so a song needs
    // the picture and one part at a time. The parts are mixed in the same order as always, so the sums
    // come out the same to the last bit.
    Stereo out(song.length(), loop);
    {
        Bus drums(song.length(), loop);
        playDrums(drums, score.drums, song);
        mix(out, drums, score.drums.mix);
    }
    {
        Bus bassBus(song.length(), loop);
        // The rendered chord bars are a temporary that is freed at the end of this statement,
        // before the bus is mixed.
        layBass(score, song, renderBassBars(score, song), bassBus);
        mix(out, bassBus, score.bass.mix);
    }
    {
        Bus padBus(song.length(), loop);
        layPad(song, renderPadBars(score, song), padBus);
        mix(out, padBus, score.pad.mix);
    }
    {
        Bus lead(song.length(), loop);
        playLead(lead, score.lead, song);
        // The echo goes onto the part's own bus before mixing, so the parts already in the picture
        // stay dry.
        echo(lead, score.lead.echo, song);
        mix(out, lead, score.lead.mix);
    }
    {
        Bus figure(song.length(), loop);
        layFigure(score, song, renderFigureBars(score, song), figure);
        echo(figure, score.figure.echo, song);
        mix(out, figure, score.figure.mix);
    }
    return finish(std::move(out.samples()), 2, score.peak, loop);
}

RenderedSound ambient() {
    // 16 s of wind, a low drone and birds far off.
    // One layer at a time, each mixed and freed before the next is played (the order of the sums stays).
    const double length = 16.0;
    Stereo out(length, true);
    {
        // Left and right wind use different seeds and centre pitches and are panned apart, so the
        // wind sounds wide instead of sitting in the middle.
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
        // With a 3 s release the first low note lasts until 9.5 s, past the second's start at 8 s.
        // The second lasts until 17.5 s and so wraps 1.5 s into the beginning of the loop.
        for (double at : {0.0, 8.0}) {
            drone.tone(at, 6.5f, noteHz(45), 0.18f, d);
            drone.tone(at + 1.0, 6.0f, noteHz(52), 0.1f, d);
        }
        out.mix(drone, 0.7f, 0.0f, 12.0f);
    }
    {
        Bus birds(length, true);
        synth::Noise r(107);
        // One bird in each 3 s stretch, up to 1 s late, so the last starts by 14 s at the latest.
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
        // Held 6.5 s and released in 2.4 s, so the wind is gone at 8.9 s, just inside the bus.
        // This sound does not loop, so nothing would carry a longer tail.
        wind.noise(0.0, 6.5f, 0.6f, Filter::Band, 300.0f, 900.0f, 0.8f, Envelope{2.5f, 0.0f, 1.0f, 2.4f},
                   111);
        out.mix(wind, 0.6f, -0.3f, 10.0f);
    }
    {
        Bus chord(length, false);
        Timbre sw = pad();
        sw.envelope = Envelope{2.5f, 0.0f, 1.0f, 3.0f};
        // The chord starts 0.3 s in and is over at 8.8 s, 0.1 s before the wind.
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
    // Uneven gaps with up to 0.15 s of scatter keep the calls from falling into a beat.
    for (double at : {0.1, 0.65, 1.05, 1.8})
        bird(b, at + r.range(0.0f, 0.15f), r);
    b.echo(0.17f, 0.25f, 0.25f, 0.3f);
    return mono(b, 0.5f);
}

RenderedSound shotBell() {
    // A village bell far off: three strokes, the highs lost on the way.
    Bus b(5.0, false);
    // The last stroke starts at 2.4 s and rings 2 s, which leaves about half a second of quiet in
    // the 5 s bus.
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
            // Sixteen knocks a second, so the twelve of a roll are over in about 0.7 s and leave a
            // pause before the second roll at 1.2 s.
            const double at = roll + k / 16.0;
            // Falls from 0.7 on the first knock to about 0.22 on the twelfth.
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
    // The value 6 against 0.9 above makes this band much narrower, so the noise takes on a pitch
    // and is heard as the whistle.
    b.noise(0.4, 2.2f, 0.25f, Filter::Band, 900.0f, 1300.0f, 6.0f, Envelope{1.0f, 0.0f, 1.0f, 1.2f}, 153);
    return mono(b, 0.5f);
}

RenderedSound shotWater() {
    // Waves lapping on the shore, and a few drops.
    Bus b(4.0, false);
    // A wave every 1.1 s, each with its own seed; the third ends at about 3.6 s of the 4 s.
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
    // The higher the formant the weaker it is: 0.6, 0.3 and 0.2.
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

} // namespace

std::span<const char* const> ambienceShotNames() {
    return kShotNames;
}

bool isAmbienceShotName(std::string_view name) {
    // The elements are C strings but the name is a string_view, so the comparison is by text and
    // not by address.
    return std::find(kShotNames.begin(), kShotNames.end(), name) != kShotNames.end();
}

std::span<const SynthInfo> synthesisedSounds() {
    return kSounds;
}

const SynthInfo& synthInfo(SynthSound sound) {
    // A direct index with no search, which is why the row order of kSounds has to match the enum.
    return kSounds[static_cast<std::size_t>(sound)];
}

// A new SynthSound needs a case here as well as its row in kSounds. Each call renders from scratch
// and keeps nothing, so several threads can work on different sounds at once.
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
        return renderSong(theme01Score());
    case SynthSound::Theme02:
        return renderSong(theme02Score());
    case SynthSound::ShotBirds:
        return shotBirds();
    case SynthSound::ShotBell:
        return shotBell();
    case SynthSound::ShotWoodpecker:
        return shotWoodpecker();
    case SynthSound::ShotWind:
        return shotWind();
    case SynthSound::ShotWater:
        return shotWater();
    case SynthSound::ShotCrowd:
        return shotCrowd();
    }
    // Reached only by a value that is none of the cases; the result is then an empty sound.
    return {};
}

void synthesiseClips(const std::function<void(std::size_t index, eng::AudioClipPtr clip)>& made) {
    // A theme needs some 15 MB while it is played, so the two are made one after the other on this
    // thread; everything else is made beside them on the others, the two stereo ambiences (about 8 and
    // 5 MB) first since they take longest.
    const auto isTheme = [](const SynthInfo& info) {
        return info.sound == SynthSound::Theme01 || info.sound == SynthSound::Theme02;
    };
    std::vector<std::size_t> heavy, light;
    for (std::size_t i = 0; i < kSounds.size(); ++i)
        (isTheme(kSounds[i]) ? heavy : light).push_back(i);
    std::reverse(heavy.begin(), heavy.end());
    // Puts the two stereo ambiences at the front and keeps the table order among the rest, so the
    // long jobs start early and the short ones fill the gaps.
    std::stable_partition(light.begin(), light.end(), [](std::size_t i) { return kSounds[i].channels == 2; });
    std::mutex lock; // `made` is called by one thread at a time
    const auto render = [&](std::size_t i) {
        const SynthInfo& info = kSounds[i];
        auto clip = [&] {
            RenderedSound r = renderSound(info.sound);
            return std::make_shared<const eng::AudioClip>(
                eng::AudioClip::fromFloat(info.name, r.channels, r.samples));
        }(); // the floats are freed before the clip is handed on
        // Taken only after the clip is finished, so the threads render side by side and wait for
        // each other only while handing over.
        const std::scoped_lock hold(lock);
        // Clips arrive in the order they get done, not in table order, and often on a pool thread.
        // The index tells the receiver which row of kSounds the clip belongs to.
        made(i, std::move(clip));
    };
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // fetch_add hands each index to exactly one thread; a thread stops when the number it
        // draws lies past the end of the list.
        for (std::size_t k; (k = next.fetch_add(1)) < light.size();)
            render(light[k]);
    };
    // hardware_concurrency may return 0 when the count is unknown, which becomes 2 here; 16
    // becomes 4. So there is at least one thread beside the caller.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
    {
        // Declared after the lock, the counter and the lists the threads refer to, and in its own
        // block, so the joins happen while all of those still exist.
        std::vector<std::jthread> pool;
        // Counts from 1 because the calling thread is one of them: it renders the themes and then
        // helps with what is left of the light list.
        for (std::size_t t = 1; t < threads; ++t)
            pool.emplace_back(work);
        for (std::size_t i : heavy)
            render(i);
        work();
    } // joins
}

void addSynthesisedClips(eng::ClipLibrary& library) {
    // One slot per row, so the clips reach the library in table order whichever thread finishes
    // first. synthesiseClips returns only after its threads have joined, so the slots are filled
    // when the loop below reads them.
    std::vector<eng::AudioClipPtr> clips(kSounds.size());
    synthesiseClips([&clips](std::size_t index, eng::AudioClipPtr clip) { clips[index] = std::move(clip); });
    for (auto& clip : clips)
        library.add(std::move(clip));
}

std::vector<eng::AudioClipPtr> effectClipTable(const eng::ClipLibrary& library) {
    std::vector<eng::AudioClipPtr> table;
    // Row i of kSounds serves sound type i, so the table can be indexed by type as long as the
    // effects stay at the head of kSounds.
    for (int i = 0; i < kSoundTypeCount; ++i)
        table.push_back(library.find(kSounds[static_cast<std::size_t>(i)].name));
    return table;
}

std::vector<eng::AudioClipPtr> musicClipTable(const eng::ClipLibrary& library) {
    // The position is the track number, so the order is fixed: the start ambience comes first, the
    // slot that LevelMusic::onStart plays once from its own table.
    return {library.find(kClipStartAmbient), library.find(kClipAmbient), library.find(kClipTheme01)};
}

} // namespace game
