// The animation set of a Player_AI walker: one idle, one greeting and a walk, with the same handler
// scheme as Npc_EnemyManager.
// Tested by tests/crowd/animation_sets_test.cpp (every greeting is the first; the single idle starts again
// when it hands over to itself).
#pragma once

#include "crowd/animation_set.h"
#include "crowd/walker_state.h"
#include "platform/anim/animation.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace game {

class Player_AI;

class Player_Manager : public eng::Component {
public:
    using AnimationSet = CrowdAnimationSet;
    using AnimationHandle = void (Player_Manager::*)();

    Player_AI* m_Player_AI = nullptr; // found among the figure's ancestors when empty
    float f_CrossFadeTime = 0.35f;
    AnimationSet idle_00;
    AnimationSet hi_01;
    AnimationSet walk_01;
    AnimationSet run_01;  // nothing plays it
    AnimationSet fire_01; // nothing plays it
    AnimationHandle animationState = nullptr;
    float fMainIdleLenghtTime_01 = 0.95f;
    bool b_FreeFor_Hi = true;
    int i_Idle_Counter = 0;
    int i_Hi_Counter = 0;
    bool bUseEmptyAttack = false;

    void onCreate() override;
    void onUpdate() override;

    void SetPlayerAiAnimState(enum_PlayerAiState en_CurentPlayerAiState);
    void SetRandomIdle();
    void SetAnimation(const AnimationSet& record);
    void SetAnimatioHandle(AnimationHandle handler) { animationState = handler; }

    void Idle_00();
    void Hi_01();
    void Walk_01() {}
    void Run_01() {}
    void Fire_01() {}

    eng::Animation* animation() const { return m_Animation.get(); }

private:
    void start(const AnimationSet& record, AnimationHandle handler);
    bool pastMark(const AnimationSet& record) const;

    eng::Handle<eng::Animation> m_Animation;
    [[maybe_unused]] bool bEmptyAttackCount = false;
};

} // namespace game
