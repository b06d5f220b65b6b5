// The clip record and the cross-fade the crowd's animation sets share.
// Tested by tests/crowd/animation_sets_test.cpp (the hand-over strictly past the mark, a clip past it started
// again, the record's speed).
#pragma once

#include "platform/anim/animation.h"

#include <string>

namespace game {

// A named clip of the figure's animation component and the speed it is started with.
struct CrowdAnimationSet {
    std::string s_AnimationName;
    float speedAnimation = 1.0f;
    bool bUseCurentAnimation = false; // read for the walking record only
};

// Cross-fades `anim` to the record's clip over `fadeSeconds` and sets its speed. A clip already past
// the hand-over mark `mark` starts again from its beginning, so the handler that asked for it does
// not see it finished at once and ask again on every frame.
void CrossFadeRecord(eng::Animation* anim, const CrowdAnimationSet& record, float fadeSeconds, float mark);

// The normalised time of the named clip; 0 without the clip or the component.
float NormalizedTimeOf(const eng::Animation* anim, const std::string& clip);

} // namespace game
