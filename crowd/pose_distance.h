// Poses a walker's figure less often the farther it stands from the camera: on every frame near it,
// on every second frame farther off and on every fourth far away, where a limb's swing is a pixel or
// two. Only the posing thins out; the clips' times, which the animation sets read, run on as before.
#pragma once

#include "platform/anim/animation.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace game {

class PoseByDistance : public eng::Component {
public:
    eng::Handle<eng::GameObject> viewer; // the camera; without one the figure is posed on every frame
    float nearMetres = 30.0f;            // closer than this: every frame
    float farMetres = 60.0f;             // farther than this: every fourth frame; between: every second
    int checkEvery = 8;                  // frames between looks at the distance
    int checkPhase = 0;                  // spreads the looks of many figures over those frames

    void onCreate() override;
    void onUpdate() override;

    // The interval for a figure `metres` from the camera.
    int intervalAt(float metres) const;

private:
    eng::Handle<eng::Animation> m_Animation;
    int m_untilCheck = 1;
};

} // namespace game
