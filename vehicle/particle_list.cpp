/*
 * Both switches record the wanted state in b_EnableParticleList and pass it to SetEmission, which
 * skips handles whose particle system is gone.
 */
#include "vehicle/particle_list.h"

namespace game {

void ParticleList::ParticleStart() {
    b_EnableParticleList = true;
    SetEmission(true);
}

void ParticleList::ParticleStop() {
    b_EnableParticleList = false;
    SetEmission(false);
}

void ParticleList::SetEmission(bool on) {
    for (const eng::Handle<eng::ParticleSystem>& system : m_ParticleList)
        if (eng::ParticleSystem* ps = system.get())
            ps->setEmissionEnabled(on);
}

} // namespace game
