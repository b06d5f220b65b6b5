/*
 * Picks a figure's posing interval from its distance to the camera, looking only once every few
 * frames.
 */
#include "crowd/pose_distance.h"

#include "platform/scene/game_object.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace game {

void PoseByDistance::onCreate() {
    m_Animation = gameObject().getComponent<eng::Animation>();
    const int every = std::max(checkEvery, 1);
    // Folds the phase, even a negative one, into 1 to every: with 8, phase 10 gives 3 and phase -1
    // gives 8.
    m_untilCheck = 1 + ((checkPhase % every) + every) % every;
}

int PoseByDistance::intervalAt(float metres) const {
    // Both limits are inclusive: with 30 and 60, 30 m gives 1, 60 m gives 2 and 61 m gives 4.
    if (metres <= nearMetres)
        return 1;
    return metres <= farMetres ? 2 : 4;
}

void PoseByDistance::onUpdate() {
    if (--m_untilCheck > 0)
        return;
    m_untilCheck = std::max(checkEvery, 1);
    eng::Animation* anim = m_Animation.get();
    if (!anim)
        return;
    const eng::GameObject* camera = viewer.get();
    anim->setPoseInterval(
        camera ? intervalAt(glm::distance(camera->transform().position(), transform().position())) : 1);
}

} // namespace game
