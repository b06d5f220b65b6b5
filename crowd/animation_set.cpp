/*
 * Starts a clip by cross-fade and reads how far it has run.
 */
#include "crowd/animation_set.h"

namespace game {

void CrossFadeRecord(eng::Animation* anim, const CrowdAnimationSet& record, float fadeSeconds, float mark) {
    if (!anim || anim->isDestroying())
        return;
    anim->crossFade(record.s_AnimationName, fadeSeconds);
    if (eng::AnimationState* s = anim->state(record.s_AnimationName)) {
        s->setSpeed(record.speedAnimation);
        // With a mark of 0.95, a clip left at 1.0 rewinds, while one at 0.4 plays on from there.
        if (s->normalizedTime() > mark)
            s->setTime(0.0f);
    }
}

float NormalizedTimeOf(const eng::Animation* anim, const std::string& clip) {
    const eng::AnimationState* s = anim ? anim->state(clip) : nullptr;
    return s ? s->normalizedTime() : 0.0f;
}

} // namespace game
