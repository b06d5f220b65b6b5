// The theme tracks: a small sequencer that plays a song's score (drums, bass, pad, lead and a figure
// over a four-chord cycle) and the scores of the two themes.
// Tested by tests/audio/sound_bank_test.cpp (both themes 20 to 40 s long, below full scale and looping
// without a seam) and tests/audio/sound_cache_test.cpp (every sample of both themes pinned).
#include "audio/sound_voices.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace game::recipes {
namespace {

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

// A song is a four-chord cycle, one chord a bar, played by five buses: drums, bass, pad, lead and a
// figure (an arpeggio or bells) over the chords. A score holds only numbers and notes; renderSong
// plays any of them, so a new theme is a new table.

constexpr int kCycleBars = 4; // chords in the cycle, and bars in a phrase

bool lastBarOfPhrase(int bar) {
    return bar % kCycleBars == kCycleBars - 1;
}

// A level across the steps of a bar: `accent` on every `every`-th step from `first`, `level` elsewhere.
struct Accent {
    int every;
    int first;
    float accent;
    float level;
    float at(int step) const { return step % every == first ? accent : level; }
};

// Where a bus sits in the stereo picture.
struct Mix {
    float gain;
    float pan = 0.0f;
    float widthMs = 0.0f;
};

struct Echo {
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
    std::uint32_t seed; // plus the bar
};

// The steady subdivision over the beat: closed hats (open on the cycle's last step) or a shaker.
enum class TickVoice { Hat, Shaker };
struct Ticks {
    TickVoice voice;
    int steps; // per bar
    float stepBeats;
    Accent accent;
    int fromBar;
    std::uint32_t seed; // plus the step's index in the song
};

struct DrumPart {
    std::vector<KickHit> kicks;
    int snareFromBar;
    std::vector<SnareHit> snares;
    Ticks ticks;
    Mix mix;
};

struct PadPart {
    float beats; // each chord's length
    float level;
    std::vector<float> voices; // semitones off each chord note, one tone each
    Mix mix;
};

struct BassPart {
    std::span<const Note> groove; // midi: semitones above the chord's root
    float gate;                   // of each note's length
    float level;
    int quietBars; // the intro plays the bass at `quietGain`
    float quietGain;
    Mix mix;
};

enum class FigureVoice { Pluck, Bell };
struct ChordTone {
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
    std::optional<FmLayer> fm;
    float level;
    Timbre timbre;
    Echo echo;
    Mix mix;
};

struct SongScore {
    float bpm;
    int bars;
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
constexpr Note kTheme02Phrase[] = {{0, 1.5f, 69},    {1.5f, 0.5f, 74}, {2, 1, 77},     {3, 0.5f, 79},
                                   {3.5f, 0.5f, 77}, {4, 2, 74},       {6, 1, 77},     {7, 1, 74},
                                   {8, 1, 72},       {9, 1, 77},       {10, 1.5f, 81}, {11.5f, 0.5f, 79},
                                   {12, 1, 79},      {13, 1, 76},      {14, 2, 72}};
constexpr Note kTheme02Answer[] = {{8, 1, 81},     {9, 1, 84},        {10, 1, 81}, {11, 1, 79},
                                   {12, 1.5f, 79}, {13.5f, 0.5f, 77}, {14, 2, 76}};

// D minor, 112 bpm, 12 bars (25.7 s): bells and a triangle lead over a syncopated bass. The phrase
// comes twice; the second time its last half gives way to the answer.
SongScore theme02Score() {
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

void renderPadBar(Bus& bar, const PadPart& pad, const std::array<float, 3>& chord, float beat,
                  const Timbre& timbre) {
    for (float m : chord)
        for (float voice : pad.voices)
            bar.tone(0.0, pad.beats * beat, noteHz(m + voice), pad.level, timbre);
}

void renderBassBar(Bus& bar, const BassPart& bass, float root, float beat, const Timbre& timbre) {
    for (const Note& n : bass.groove)
        bar.tone(n.beat * beat, n.beats * beat * bass.gate, noteHz(root + n.midi), bass.level, timbre);
}

void renderFigureBar(Bus& bar, const FigurePart& figure, const std::array<float, 3>& chord, int chordIndex,
                     float beat) {
    std::array<float, 4> tones{};
    for (std::size_t t = 0; t < tones.size(); ++t)
        tones[t] = chord[static_cast<std::size_t>(figure.tones[t].index)] + figure.tones[t].semitones;
    const int turn = figure.turnsWithChord ? chordIndex : 0;
    for (int s = 0; s < figure.steps; ++s) {
        const double at = figure.stepBeats * s * beat;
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
    const double barLength = song.at(1, 0.0f);
    const float beat = static_cast<float>(song.beat());
    ChordBars bars;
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
    for (std::size_t c = 0; c < score.chords.size(); ++c)
        renderFigureBar(bars.emplace_back(barLength + score.figure.tailSeconds, false), score.figure,
                        score.chords[c], static_cast<int>(c), beat);
    return bars;
}

void layPad(const Song& song, const ChordBars& bars, Bus& padBus) {
    for (int bar = 0; bar < song.bars; ++bar)
        padBus.mixIn(bars[static_cast<std::size_t>(bar % kCycleBars)], song.at(bar, 0.0f), 1.0f);
}

void layBass(const SongScore& score, const Song& song, const ChordBars& bars, Bus& bassBus) {
    for (int bar = 0; bar < song.bars; ++bar)
        bassBus.mixIn(bars[static_cast<std::size_t>(bar % kCycleBars)], song.at(bar, 0.0f),
                      bar < score.bass.quietBars ? score.bass.quietGain : 1.0f);
}

void layFigure(const SongScore& score, const Song& song, const ChordBars& bars, Bus& figureBus) {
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
        const std::uint32_t seed = ticks.seed + static_cast<std::uint32_t>(bar * ticks.steps + s);
        if (ticks.voice == TickVoice::Hat)
            drums.hat(at, level, s == ticks.steps - 1 && phraseEnd, seed);
        else
            shaker(drums, at, level, seed);
    }
}

void playDrums(Bus& drums, const DrumPart& part, const Song& song) {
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
            if (n.beat >= phrase.untilBeat)
                break;
            const double at = song.at(phrase.bar, 0.0f) + n.beat * song.beat();
            const float len = n.beats * static_cast<float>(song.beat()) * 0.9f; // a little detached
            if (part.fm)
                lead.fm(at, len, noteHz(n.midi), part.fm->level, part.fm->ratio, part.fm->index,
                        part.fm->indexDecay, part.fm->envelope);
            lead.tone(at, len, noteHz(n.midi), part.level, part.timbre);
        }
}

void echo(Bus& bus, const Echo& e, const Song& song) {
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

} // namespace

RenderedSound theme01() {
    return renderSong(theme01Score());
}

RenderedSound theme02() {
    return renderSong(theme02Score());
}

} // namespace game::recipes
