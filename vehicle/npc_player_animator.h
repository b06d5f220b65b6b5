// Animates the driver figure while it rides: at the run-up it cross-fades to the start clip, and once
// that clip is nearly done it stops the clips and removes the figure's animation component, so the
// rag-doll is free of clips from then on.
#pragma once

#include "platform/anim/animation.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <string>

namespace game {

class Npc_PlayerAnimator : public eng::Component {
public:
    // A named clip of the figure's animation component and the speed it is started with.
    struct AnimationSet {
        std::string s_AnimationName;
        float speedAnimation = 1.0f;
        bool bUseCurentAnimation = false;
    };
    // The handler run every frame: one of this component's own handler operations.
    using AnimationHandle = void (Npc_PlayerAnimator::*)();

    float f_CrossFadeTime = 0.35f;
    AnimationSet idle_stand;
    AnimationSet idle_wait;
    AnimationSet move_start;
    AnimationHandle animationState = nullptr;
    // Normalised time after which the start clip counts as finished.
    float fMainIdleLenghtTime_01 = 0.95f;

    void onCreate() override;
    void onUpdate() override;

    // Starts the start clip; does nothing once the animation component is gone, so a second run-up
    // start is harmless.
    void SetMove_start();
    void SetAnimation(const AnimationSet& r);
    void SetAnimatioHandle(AnimationHandle handler) { animationState = handler; }

    void Idle_stand() {}
    void Idle_wait() {}
    void Move_start();

    // The figure's animation component, or null once it has been removed.
    eng::Animation* animation() const { return m_Animation.get(); }

private:
    eng::Handle<eng::Animation> m_Animation;
};

} // namespace game
