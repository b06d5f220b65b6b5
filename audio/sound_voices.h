// The instruments the sound recipes share: the timbres, a bell, and the last step of every recipe
// (levelled to a peak, edges faded unless it loops).
#pragma once

#include "audio/sound_table.h"
#include "audio/synth.h"

#include <vector>

namespace game::voices {

synth::Timbre pluck(float release = 0.12f);
synth::Timbre softSquare(float release = 0.08f);
synth::Timbre pad();
synth::Timbre brass();
synth::Timbre triangleLead();
synth::Timbre bass();

// A struck bell at `midi`: an FM strike over a plain tone that rings for `ring` seconds.
void bell(synth::Bus& bus, double start, float midi, float level, float ring = 0.9f);

RenderedSound finish(std::vector<float> samples, int channels, float peak, bool loop);
// A mono recipe's bus as the finished sound.
RenderedSound mono(synth::Bus& bus, float peak);

} // namespace game::voices
