/*
 * Drives a figure with one idle and one greeting through a handler pointer that onUpdate calls
 * each frame. A wait request starts the idle, which follows itself at the mark. A greeting request
 * clears b_FreeFor_Hi, and the greeting's handler returns to the idle and sets the flag again. A
 * walk request changes the clip only when its record has bUseCurentAnimation set; otherwise the
 * current clip and handler stay.
 */
#include "crowd/player_manager.h"

#include "crowd/player_ai.h"
#include "platform/scene/game_object.h"

namespace game {

void Player_Manager::onCreate() {
    if (!m_Player_AI)
        m_Player_AI = gameObject().getComponentInParent<Player_AI>();
    m_Animation = gameObject().getComponent<eng::Animation>();
}

void Player_Manager::onUpdate() {
    if (animationState)
        (this->*animationState)();
}

void Player_Manager::start(const AnimationSet& record, AnimationHandle handler) {
    animationState = handler;
    CrossFadeRecord(m_Animation.get(), record, f_CrossFadeTime, fMainIdleLenghtTime_01);
}

bool Player_Manager::pastMark(const AnimationSet& record) const {
    return NormalizedTimeOf(m_Animation.get(), record.s_AnimationName) > fMainIdleLenghtTime_01;
}

void Player_Manager::SetAnimation(const AnimationSet& record) {
    CrossFadeRecord(m_Animation.get(), record, f_CrossFadeTime, fMainIdleLenghtTime_01);
    animationState = nullptr;
}

void Player_Manager::SetPlayerAiAnimState(enum_PlayerAiState en_CurentPlayerAiState) {
    switch (en_CurentPlayerAiState) {
    case enum_PlayerAiState::PLAYER_AI_SET_HI:
        if (i_Hi_Counter == 0)
            start(hi_01, &Player_Manager::Hi_01);
        // With a single greeting the counter goes from 0 to 1 and back to 0 within the call.
        if (++i_Hi_Counter > 0)
            i_Hi_Counter = 0;
        b_FreeFor_Hi = false;
        break;
    case enum_PlayerAiState::PLAYER_AI_WALK:
        if (walk_01.bUseCurentAnimation) {
            SetAnimation(walk_01);
            // Has to follow SetAnimation, which clears the handler.
            animationState = &Player_Manager::Walk_01;
        }
        break;
    case enum_PlayerAiState::PLAYER_AI_WAIT:
        SetRandomIdle();
        break;
    default:
        break;
    }
}

void Player_Manager::SetRandomIdle() {
    if (i_Idle_Counter == 0)
        start(idle_00, &Player_Manager::Idle_00);
    if (++i_Idle_Counter > 0)
        i_Idle_Counter = 0;
}

void Player_Manager::Idle_00() {
    // Past the mark, CrossFadeRecord sets the clip's time back to 0, so the idle plays again from
    // its start.
    if (pastMark(idle_00))
        SetRandomIdle();
}

void Player_Manager::Hi_01() {
    if (pastMark(hi_01)) {
        SetRandomIdle();
        b_FreeFor_Hi = true;
    }
}

} // namespace game
