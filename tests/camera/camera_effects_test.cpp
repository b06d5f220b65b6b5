// The camera's shake against the impacts that start it (its size, its cap, how soon it dies out),
// Reduce motion turning it and the widening view off, and the widening easing in and back.
#include "camera/camera_effects.h"

#include "camera_fixture.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/render/camera.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using game::CameraEffects;

class CameraEffectsTest : public test::CameraWorld {
protected:
    eng::GameObject& cameraObject = place("Camera", {0.0f, 3.0f, -8.0f});
    eng::Camera& view = cameraObject.addComponent<eng::Camera>();
    CameraEffects& effects = cameraObject.addComponent<CameraEffects>();
    test::TempDir dir;
    game::GameParameter* state = nullptr;

    CameraEffectsTest() {
        // The global state holds the Reduce motion flag; it loads a profile as it starts.
        game::ProFile::Configure({dir.path(), 1});
        {
            eng::Scene::BuildBatch batch(engine.scene());
            state = &place("State", glm::vec3(0.0f)).addComponent<game::GameParameter>();
        }
        frames(1);
    }
    // How far the shake took the camera from where the follow put it, the most over `seconds`, and
    // the first time from now at which it stays home.
    struct Shake {
        float largest = 0.0f;
        double settledAfter = 0.0;
    };
    Shake watch(double seconds) {
        Shake s;
        for (double t = kFrame; t <= seconds + 1e-9; t += kFrame) {
            frames(1);
            const float off = glm::length(effects.transform().position() - effects.followed());
            s.largest = std::max(s.largest, off);
            if (off > 1e-6f)
                s.settledAfter = t + kFrame;
        }
        return s;
    }
};

struct ImpactCase {
    std::string name;
    float impact; // metres a second
    float size;   // the envelope right after the hit
};

class ShakeSizes : public CameraEffectsTest, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(ShakeSizes, GrowWithTheImpactUpToTheCapAndDieOutWithinAThirdOfASecond) {
    const ImpactCase& c = GetParam();
    EXPECT_NEAR(CameraEffects::shakeSize(c.impact), c.size, 1e-5f);
    effects.Kick(c.impact);
    EXPECT_NEAR(effects.shakeAmplitude(), c.size, 1e-5f);
    const Shake s = watch(0.5);
    // Two axes of a wobble no larger than the envelope each.
    EXPECT_LE(s.largest, c.size * 1.415f);
    if (c.size == 0.0f) {
        EXPECT_EQ(s.largest, 0.0f);
        return;
    }
    EXPECT_GT(s.largest, c.size * 0.3f) << "it did shake";
    EXPECT_LT(s.settledAfter, 0.3) << "gone before 0.3 s";
    EXPECT_EQ(effects.shakeAmplitude(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShakeSizes,
    ::testing::Values(ImpactCase{"a_touch", 1.0f, 0.0f},
                      ImpactCase{"a_soft_landing", 5.0f, 5.0f * CameraEffects::kShakePerImpact},
                      ImpactCase{"a_hard_landing", 20.0f, 20.0f * CameraEffects::kShakePerImpact},
                      ImpactCase{"a_wall_at_speed", 60.0f, CameraEffects::kShakeCap},
                      ImpactCase{"a_wild_value", 1e9f, CameraEffects::kShakeCap}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraEffectsTest, ASmallerHitDoesNotCutALargerShakeShort) {
    effects.Kick(40.0f);
    frames(2);
    const float running = effects.shakeAmplitude();
    effects.Kick(3.0f);
    EXPECT_FLOAT_EQ(effects.shakeAmplitude(), running);
    effects.Kick(40.0f);
    EXPECT_FLOAT_EQ(effects.shakeAmplitude(), CameraEffects::shakeSize(40.0f)) << "a larger one starts again";
}

TEST_F(CameraEffectsTest, ReduceMotionStopsTheShakeAndTheWidening) {
    effects.Kick(40.0f);
    effects.SetWiden(1.0f);
    frames(1);
    state->b_ReduceMotion = true;
    frames(1);
    EXPECT_EQ(glm::length(effects.transform().position() - effects.followed()), 0.0f)
        << "a running shake stops";
    effects.Kick(40.0f);
    const Shake s = watch(0.3);
    EXPECT_EQ(s.largest, 0.0f);
    frames(100);
    EXPECT_NEAR(view.fieldOfView, 60.0f, 1e-3f);
}

TEST_F(CameraEffectsTest, TheViewWidensWithTheBoostAndEasesBack) {
    effects.SetWiden(1.0f);
    frames(10);
    const float early = view.fieldOfView;
    EXPECT_GT(early, 60.0f);
    EXPECT_LT(early, 60.0f + CameraEffects::kWidenDegrees) << "eased, not a jump";
    frames(100);
    EXPECT_NEAR(view.fieldOfView, 60.0f + CameraEffects::kWidenDegrees, 0.05f);
    effects.SetWiden(0.0f);
    frames(10);
    EXPECT_LT(view.fieldOfView, 60.0f + CameraEffects::kWidenDegrees);
    EXPECT_GT(view.fieldOfView, 60.0f);
    frames(100);
    EXPECT_NEAR(view.fieldOfView, 60.0f, 0.05f);
}

TEST_F(CameraEffectsTest, TheShakeNeverMovesTheFollow) {
    // A follow that puts the camera at one place only on some frames; in between the effects must
    // start again from that place, not from where they showed it.
    effects.Kick(40.0f);
    for (int i = 0; i < 20; ++i) {
        if (i % 3 == 0)
            cameraObject.transform().setPosition({0.0f, 3.0f, -8.0f});
        frames(1);
        test::expectNear(effects.followed(), {0.0f, 3.0f, -8.0f});
    }
}

} // namespace
