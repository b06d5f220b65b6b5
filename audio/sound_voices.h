// What the sound recipes are written with: the synthesiser's names, the timbres and a bell they share,
// and the last step of every recipe (levelled to a peak, edges faded unless it loops).
// Tested through the recipes in tests/audio/sound_bank_test.cpp (every finished sound peaks between 0.3 and
// 0.9 and, unless it loops, starts and ends without a click); the steps it calls by
// tests/audio/synth_test.cpp.
#pragma once

#include "audio/sound_table.h"
#include "audio/synth.h"

#include <vector>

namespace game::recipes {

using synth::Bus;
using synth::Envelope;
using synth::noteHz;
using synth::Stereo;
using synth::Timbre;
using Filter = synth::Bus::Filter;

Timbre pluck(float release = 0.12f);
Timbre softSquare(float release = 0.08f);
Timbre pad();
Timbre brass();
Timbre triangleLead();
Timbre bass();

// A struck bell at `midi`: an FM strike over a plain tone that rings for `ring` seconds.
void bell(Bus& bus, double start, float midi, float level, float ring = 0.9f);

RenderedSound finish(std::vector<float> samples, int channels, float peak, bool loop);
// A mono recipe's bus as the finished sound.
RenderedSound mono(Bus& bus, float peak);

} // namespace game::recipes
