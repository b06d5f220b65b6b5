// The animation set of an Npc_AI walker: four idles and the second greeting in a fixed cycle, two
// greetings that alternate, and a walk. It sits on the figure's object beside its Animation; each
// frame it runs its handler, which hands over to the next clip once the current one is 95 % done.
// Tested by tests/crowd/animation_sets_test.cpp (the clip of each walker state, the fixed idle cycle, the
// alternating greetings and the free-for-greeting flag).
#pragma once

#include "crowd/animation_set.h"
#include "crowd/walker_state.h"
#include "platform/anim/animation.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace game {

class Npc_AI;

class Npc_EnemyManager : public eng::Component {
public:
    using AnimationSet = CrowdAnimationSet;
    using AnimationHandle = void (Npc_EnemyManager::*)();

    Npc_AI* m_Npc_AI = nullptr; // found among the figure's ancestors when empty
    float f_CrossFadeTime = 0.35f;
    AnimationSet idle_00;
    AnimationSet idle_01;
    AnimationSet idle_02;
    AnimationSet idle_03;
    AnimationSet hi_01;
    AnimationSet hi_02;
    AnimationSet walk_01;
    AnimationHandle animationState = nullptr;
    float fMainIdleLenghtTime_01 = 0.95f; // the hand-over mark, in normalised time
    bool b_FreeFor_Hi = true;
    int i_Idle_Counter = 0;
    int i_Hi_Counter = 0;
    bool bUseEmptyAttack = false;

    void onCreate() override;
    void onUpdate() override;

    void SetNpcAiAnimState(enum_NpcAiState en_CurentNpcAiState);
    void SetRandomIdle();
    void SetAnimation(const AnimationSet& record);
    void SetAnimatioHandle(AnimationHandle handler) { animationState = handler; }

    void Idle_00();
    void Idle_01();
    void Idle_02();
    void Idle_03();
    void Hi_01();
    void Hi_02();
    void Walk_01() {}
    void Run() {}

    eng::Animation* animation() const { return m_Animation.get(); }

private:
    void start(const AnimationSet& record, AnimationHandle handler);
    bool pastMark(const AnimationSet& record) const;

    eng::Handle<eng::Animation> m_Animation;
    [[maybe_unused]] bool bEmptyAttackCount = false;
};

} // namespace game
