/*
 * Checks how a figure passes from its start clip to the idle state, where its animation component
 * is removed for good. SetMove_start plays the clip and installs a handler that runs each frame;
 * once the clip's normalised time is past a mark, the handler drops the component and switches to
 * the idle handler. The tests run a frame before the first call so that set-up is done, then step
 * the clock or place the play position by hand.
 */
#include "vehicle/npc_player_animator.h"

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/case_name.h"
#include "support/globals.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Animator = game::Npc_PlayerAnimator;

// A figure with its animation component: a one-second start clip and an idle clip.
class AnimatorWorld : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::GameObject* figure = nullptr;
    eng::Animation* anim = nullptr;
    Animator* animator = nullptr;

    // Shared game globals are reset before and after each test, so none depends on what ran
    // earlier.
    AnimatorWorld() { game::resetGlobalsForTest(); }
    ~AnimatorWorld() override { game::resetGlobalsForTest(); }

    // The clip names are given to the animator before any frame runs. Without an animation
    // component anim stays null, so such a test must not use it.
    void build(eng::WrapMode startWrap = eng::WrapMode::Once, bool withAnimation = true) {
        figure = &engine.scene().createObject("driver");
        if (withAnimation) {
            anim = &figure->addComponent<eng::Animation>();
            auto start = std::make_shared<eng::AnimationClip>("start", startWrap);
            start->position("", 0.0f, {0.0f, 0.0f, 0.0f}).position("", 1.0f, {0.0f, 1.0f, 0.0f});
            anim->addClip(start);
            auto idle = std::make_shared<eng::AnimationClip>("idle", eng::WrapMode::Loop);
            idle->position("", 0.0f, {0.0f, 0.0f, 0.0f}).position("", 2.0f, {0.0f, 0.0f, 0.0f});
            anim->addClip(idle);
            anim->setDefaultClip("idle");
        }
        animator = &figure->addComponent<Animator>();
        animator->move_start.s_AnimationName = "start";
        animator->idle_stand.s_AnimationName = "idle";
    }
    void frames(int n, double seconds = 0.02) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(seconds);
    }
    // All three must hold together: the idle handler is installed, the component is gone from the
    // figure, and the animator no longer refers to it.
    bool handedOver() const {
        return animator->animationState == &Animator::Idle_stand &&
               figure->getComponent<eng::Animation>() == nullptr && animator->animation() == nullptr;
    }
};

struct HandOverCase {
    const char* name;
    float mark;
    float normalizedTime;
    bool handsOver;
};

class StartClipHandOver : public AnimatorWorld, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(StartClipHandOver, HandsOverOnlyOncePastTheMark) {
    const HandOverCase& c = GetParam();
    build();
    animator->fMainIdleLenghtTime_01 = c.mark;
    animator->move_start.speedAnimation = 0.0f; // holds the play position where the test puts it
    frames(1);
    animator->SetMove_start();
    anim->state("start")->setNormalizedTime(c.normalizedTime);
    frames(1);

    EXPECT_EQ(handedOver(), c.handsOver);
    if (!c.handsOver) {
        EXPECT_EQ(animator->animationState, &Animator::Move_start);
        EXPECT_TRUE(anim->isPlaying("start"));
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, StartClipHandOver,
                         ::testing::Values(HandOverCase{"halfway", 0.95f, 0.5f, false},
                                           HandOverCase{"exactly at the mark", 0.95f, 0.95f, false},
                                           HandOverCase{"just past the mark", 0.95f, 0.951f, true},
                                           HandOverCase{"past the end", 0.95f, 1.2f, true},
                                           HandOverCase{"a lower mark", 0.5f, 0.6f, true}),
                         [](const auto& info) { return test::caseName(info.param.name); });

// At double speed each frame of 0.02 s advances the one-second clip by 0.04, so 23 frames reach
// 0.92 and the 24th reaches 0.96, the first value past the mark of 0.95.
TEST_F(AnimatorWorld, StartClipPlaysAtItsSpeedThenRemovesTheAnimation) {
    build();
    animator->move_start.speedAnimation = 2.0f;
    frames(1);
    EXPECT_TRUE(anim->isPlaying("idle"));
    EXPECT_EQ(animator->animationState, nullptr) << "nothing runs before the run-up";

    animator->SetMove_start();
    EXPECT_FLOAT_EQ(anim->state("start")->speed(), 2.0f);
    frames(23); // 0.92 of the clip at twice the speed
    EXPECT_FALSE(handedOver());
    EXPECT_TRUE(anim->isPlaying("start"));
    frames(1); // 0.96
    EXPECT_TRUE(handedOver());
    frames(2);
    EXPECT_EQ(figure->getComponent<eng::Animation>(), nullptr);
}

// One frame jumps from 0.9 to 1.2, over both the mark and the clip's end, so the handler never
// sees a position between them and must still hand over.
TEST_F(AnimatorWorld, ALongFramePastTheEndOfAPlayOnceClipStillHandsOver) {
    build(eng::WrapMode::Once);
    frames(1);
    animator->SetMove_start();
    frames(3, 0.3); // 0.9 of the clip
    EXPECT_FALSE(handedOver());
    frames(1, 0.3); // 1.2: a play-once clip would have stopped and rewound here
    EXPECT_TRUE(handedOver());
}

TEST_F(AnimatorWorld, ASecondRunUpStartAfterTheHandOverDoesNothing) {
    build();
    frames(1);
    animator->SetMove_start();
    // 60 frames are 1.2 s, enough to play the one-second clip past its mark.
    frames(60);
    ASSERT_TRUE(handedOver());

    animator->SetMove_start();
    frames(5);
    EXPECT_EQ(animator->animationState, &Animator::Idle_stand);
    EXPECT_EQ(animator->animation(), nullptr);
}

// With no animation to play, SetMove_start must leave the handler unset; otherwise the next frames
// would run it against a missing component.
TEST_F(AnimatorWorld, AFigureWithoutAnimationIgnoresTheRunUpStart) {
    build(eng::WrapMode::Once, false);
    frames(1);
    animator->SetMove_start();
    frames(3);
    EXPECT_EQ(animator->animationState, nullptr);
}

// The call comes 0.1 s into the start clip, well before the mark. The 60 frames after it would
// carry that clip past its end, so the component still being there shows that the handler was
// cleared and not just late.
TEST_F(AnimatorWorld, SetAnimationLogsPlaysAndStopsTheHandler) {
    build();
    frames(1);
    animator->SetMove_start();
    frames(5);
    // Opened only now, so the count covers the one SetAnimation call and nothing logged during
    // set-up.
    eng::log::Capture log;
    animator->SetAnimation({"idle", 0.5f, false});

    EXPECT_EQ(log.count("idle"), 1u);
    EXPECT_EQ(animator->animationState, nullptr);
    EXPECT_FLOAT_EQ(anim->state("idle")->speed(), 0.5f);
    frames(60); // the start clip fades out; nothing hands over any more
    EXPECT_TRUE(anim->isPlaying("idle"));
    EXPECT_FALSE(anim->isPlaying("start"));
    EXPECT_NE(figure->getComponent<eng::Animation>(), nullptr);
}

} // namespace
