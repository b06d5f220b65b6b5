/*
 * Plays the figure's clips as a small state machine whose state is a member-function pointer. A
 * request from outside starts a clip and installs its handler; onUpdate calls that handler each
 * frame until the clip passes the mark, and the handler then picks the next idle. A greeting
 * request clears b_FreeFor_Hi, and the greeting handlers set it again at the hand-over.
 */
#include "crowd/npc_enemy_manager.h"

#include "crowd/npc_ai.h"
#include "platform/scene/game_object.h"

namespace game {

void Npc_EnemyManager::onCreate() {
    if (!m_Npc_AI)
        m_Npc_AI = gameObject().getComponentInParent<Npc_AI>();
    m_Animation = gameObject().getComponent<eng::Animation>();
}

void Npc_EnemyManager::onUpdate() {
    if (animationState)
        (this->*animationState)();
}

void Npc_EnemyManager::start(const AnimationSet& record, AnimationHandle handler) {
    animationState = handler;
    CrossFadeRecord(m_Animation.get(), record, f_CrossFadeTime, fMainIdleLenghtTime_01);
}

bool Npc_EnemyManager::pastMark(const AnimationSet& record) const {
    // A missing clip or component reads as 0, so with the mark at 0.95 the handler keeps waiting
    // and does not hand over.
    return NormalizedTimeOf(m_Animation.get(), record.s_AnimationName) > fMainIdleLenghtTime_01;
}

void Npc_EnemyManager::SetAnimation(const AnimationSet& record) {
    CrossFadeRecord(m_Animation.get(), record, f_CrossFadeTime, fMainIdleLenghtTime_01);
    animationState = nullptr;
}

void Npc_EnemyManager::SetNpcAiAnimState(enum_NpcAiState en_CurentNpcAiState) {
    switch (en_CurentNpcAiState) {
    case enum_NpcAiState::NPC_AI_SET_HI:
        if (i_Hi_Counter == 0)
            start(hi_01, &Npc_EnemyManager::Hi_01);
        else if (i_Hi_Counter == 1)
            start(hi_02, &Npc_EnemyManager::Hi_02);
        b_FreeFor_Hi = false;
        // The step follows the choice, so the counter runs 0, 1, 0 and the first request plays
        // hi_01.
        if (++i_Hi_Counter >= 2)
            i_Hi_Counter = 0;
        break;
    case enum_NpcAiState::NPC_AI_WALK:
        if (walk_01.bUseCurentAnimation) {
            SetAnimation(walk_01);
            // Has to follow SetAnimation, which clears the handler.
            animationState = &Npc_EnemyManager::Walk_01;
        }
        break;
    case enum_NpcAiState::NPC_AI_WAIT:
        SetRandomIdle();
        break;
    default:
        break;
    }
}

void Npc_EnemyManager::SetRandomIdle() {
    switch (i_Idle_Counter) {
    case 0:
        start(idle_00, &Npc_EnemyManager::Idle_00);
        break;
    case 1:
        start(idle_01, &Npc_EnemyManager::Idle_01);
        break;
    case 2:
        start(idle_02, &Npc_EnemyManager::Idle_02);
        break;
    case 3:
        start(idle_03, &Npc_EnemyManager::Idle_03);
        break;
    case 4:
        // The fifth entry uses a greeting clip as an idle; unlike a greeting request it does not
        // clear b_FreeFor_Hi.
        start(hi_02, &Npc_EnemyManager::Hi_02);
        break;
    default:
        break;
    }
    // After entry 4 the counter becomes 5 and wraps, so idle_00 comes next.
    if (++i_Idle_Counter > 4)
        i_Idle_Counter = 0;
}

void Npc_EnemyManager::Idle_00() {
    if (pastMark(idle_00))
        SetRandomIdle();
}

void Npc_EnemyManager::Idle_01() {
    if (pastMark(idle_01))
        SetRandomIdle();
}

void Npc_EnemyManager::Idle_02() {
    if (pastMark(idle_02))
        SetRandomIdle();
}

void Npc_EnemyManager::Idle_03() {
    if (pastMark(idle_03))
        SetRandomIdle();
}

void Npc_EnemyManager::Hi_01() {
    if (pastMark(hi_01)) {
        // This installs another handler, so the branch runs once per greeting.
        SetRandomIdle();
        b_FreeFor_Hi = true;
    }
}

void Npc_EnemyManager::Hi_02() {
    if (pastMark(hi_02)) {
        SetRandomIdle();
        b_FreeFor_Hi = true;
    }
}

} // namespace game
