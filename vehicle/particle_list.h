// Switches the exhaust of a rocket booster: turns the emission of its particle systems on or off
// together. Only emission is switched; particles in flight live out their time.
#pragma once

#include "platform/anim/particle_system.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <vector>

namespace game {

class ParticleList : public eng::Component {
public:
    // Handles, because a booster's parts may be destroyed while the list still names them.
    std::vector<eng::Handle<eng::ParticleSystem>> m_ParticleList;
    bool b_EnableParticleList = false;

    void ParticleStart();
    void ParticleStop();

private:
    void SetEmission(bool on);
};

} // namespace game
