// How the renderer blends an object's particle systems: additive for glowing things (a booster's hot
// core, sparks), alpha for things that cover what is behind them (smoke, dust). Without one on the
// object, particles glow.
// Tested by tests/platform/render/particles_test.cpp (glow adds up, smoke in front covers what is behind) and
// tests/platform/render/frame_draws_test.cpp (each particle sent additive or not by its system's look, far to
// near across systems).
#pragma once

#include "platform/scene/component.h"

#include <cstdint>

namespace eng {

enum class ParticleBlend : std::uint8_t { Additive, Alpha };

class ParticleLook : public Component {
public:
    ParticleLook() = default;
    explicit ParticleLook(ParticleBlend b) : blend(b) {}

    ParticleBlend blend = ParticleBlend::Additive;
};

} // namespace eng
