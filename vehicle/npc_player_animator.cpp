/*
 * Drives the figure's animation through a member-function pointer that onUpdate calls each frame
 * while it is set. SetMove_start fades in the start clip and installs Move_start, which polls the
 * clip and at last removes the animation component; from then on the empty handle turns
 * SetMove_start into a no-op.
 */
#include "vehicle/npc_player_animator.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace game {

void Npc_PlayerAnimator::onCreate() {
    m_Animation = gameObject().getComponent<eng::Animation>();
}

void Npc_PlayerAnimator::onUpdate() {
    if (animationState)
        (this->*animationState)();
}

void Npc_PlayerAnimator::SetMove_start() {
    eng::Animation* anim = m_Animation.get();
    if (!anim || anim->isDestroying())
        return;
    animationState = &Npc_PlayerAnimator::Move_start;
    anim->crossFade(move_start.s_AnimationName, f_CrossFadeTime);
    if (eng::AnimationState* s = anim->state(move_start.s_AnimationName)) {
        s->setSpeed(move_start.speedAnimation);
        // Held at its last frame instead of rewinding, so a long frame that steps past the end
        // still sees the clip as finished.
        s->setWrapMode(eng::WrapMode::ClampForever);
    }
}

void Npc_PlayerAnimator::Move_start() {
    eng::Animation* anim = m_Animation.get();
    if (!anim)
        return;
    const eng::AnimationState* s = anim->state(move_start.s_AnimationName);
    if (!s || !(s->normalizedTime() > fMainIdleLenghtTime_01))
        return;
    anim->stop();
    // The handler is replaced by one that does nothing, and the handle below is emptied, so the
    // removal runs once and animation() gives null right away.
    animationState = &Npc_PlayerAnimator::Idle_stand;
    scene().destroy(*anim);
    m_Animation.reset();
}

void Npc_PlayerAnimator::SetAnimation(const AnimationSet& r) {
    eng::log::info("{}", r.s_AnimationName);
    if (eng::Animation* anim = m_Animation.get(); anim && !anim->isDestroying()) {
        anim->crossFade(r.s_AnimationName, f_CrossFadeTime);
        if (eng::AnimationState* s = anim->state(r.s_AnimationName))
            s->setSpeed(r.speedAnimation);
    }
    // With no handler, a start clip cut short here is no longer polled, so it does not lead to the
    // component's removal.
    animationState = nullptr;
}

} // namespace game
