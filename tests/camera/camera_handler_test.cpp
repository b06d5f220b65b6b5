// The level camera: the two-second glide onto the target, following without overshoot, gluing, and
// what happens without a target.
#include "camera/camera_handler.h"

#include "camera/lerp.h"
#include "camera_fixture.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace {

using game::CameraHandler;
using State = game::enum_FlyCameraState;

// The pointers are null until build() has run. The camera's default place, (10, 0, 0), differs
// from both the start and the target, so a test can tell a camera that was left alone from one
// that was moved.
class CameraHandlerTest : public test::CameraWorld {
protected:
    const glm::vec3 startPos{0.0f, 6.0f, -12.0f};
    const glm::quat startRot = test::turn(20.0f, {1, 0, 0});
    const glm::vec3 targetPos{4.0f, 1.0f, 2.0f};
    const glm::quat targetRot = test::turn(170.0f, {0, 1, 0});

    eng::GameObject* start = nullptr;
    eng::GameObject* target = nullptr;
    eng::GameObject* camera = nullptr;
    CameraHandler* handler = nullptr;

    void build(State state, float speed = 5.0f, glm::vec3 cameraPos = {10.0f, 0.0f, 0.0f}) {
        // The batch stays open until build() returns, so the handler's fields are all set before
        // it closes. Tests that need a missing reference reset it after build() and before their
        // first frame.
        eng::Scene::BuildBatch batch(engine.scene());
        start = &place("CameraStart", startPos, startRot);
        target = &place("CameraTarget", targetPos, targetRot);
        camera = &place("Camera", cameraPos, test::turn(-30.0f, {0, 0, 1}));
        handler = &place("CameraHandler", {}).addComponent<CameraHandler>();
        handler->m_TransForm = start;
        handler->m_TransformTo = target;
        handler->m_CurentCamera = camera;
        handler->en_FlyCameraState = state;
        handler->f_FlyCameraSpeed = speed;
    }
    glm::vec3 camPos() const { return camera->transform().position(); }
    glm::quat camRot() const { return camera->transform().rotation(); }
};

// The state expected once the steps have run, with the progress on a scale from 0 to 1. Each step
// of 0.02 s adds 0.01.
struct GlideCase {
    int steps;
    float progress;
    State state;
};

class CameraGlide : public CameraHandlerTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(CameraGlide, MovesFromTheStartPlacementOntoTheTargetInTwoSeconds) {
    const GlideCase c = GetParam();
    build(State::GLUE);
    frames(c.steps);
    EXPECT_NEAR(handler->f_Time, c.progress, 1e-4f);
    EXPECT_EQ(handler->en_FlyCameraState, c.state);
    // The path begins at the start placement and not at the camera's own position, so after one
    // step the camera has already left (10, 0, 0) for a point close to startPos.
    test::expectNear(camPos(), startPos + (targetPos - startPos) * c.progress);
    EXPECT_LT(test::rotationGap(camRot(), game::nlerp(startRot, targetRot, c.progress)), 1e-5f);
}

// The table passes over step 100, where the progress nominally reaches 1. By step 101 GLUE must
// have given way to IDLE, and at 400 the progress must still be 1 rather than growing on.
INSTANTIATE_TEST_SUITE_P(Steps, CameraGlide,
                         ::testing::Values(GlideCase{1, 0.01f, State::GLUE}, GlideCase{50, 0.5f, State::GLUE},
                                           GlideCase{99, 0.99f, State::GLUE},
                                           GlideCase{101, 1.0f, State::IDLE},
                                           GlideCase{400, 1.0f, State::IDLE}));

// IDLE does not mean at rest: the camera takes over the target's position and rotation within a
// single frame, while the glide's progress stays at exactly 1.
TEST_F(CameraHandlerTest, AfterTheGlideTheCameraStaysGluedToTheMovingTarget) {
    build(State::GLUE);
    frames(101);
    ASSERT_EQ(handler->en_FlyCameraState, State::IDLE);
    const glm::vec3 moved{-3.0f, 2.0f, 40.0f};
    const glm::quat turned = test::turn(45.0f, {0, 1, 1});
    target->transform().setPosition(moved);
    target->transform().setRotation(turned);
    frames(1);
    test::expectNear(camPos(), moved);
    EXPECT_LT(test::rotationGap(camRot(), turned), 1e-6f);
    EXPECT_EQ(handler->f_Time, 1.0f);
}

TEST_F(CameraHandlerTest, GlueFollowsATargetThatIsAChildOfAMovingParent) {
    build(State::IDLE);
    eng::GameObject& vehicle = place("Vehicle", {0.0f, 0.0f, 50.0f}, test::turn(90.0f, {0, 1, 0}));
    // Passing false keeps the target's local placement, so its world position changes to (2, 1,
    // 46): the offset (4, 1, 2) turned by 90 degrees and added to the vehicle's. A camera that
    // copied the local position would stop at z = 2 and fail the last check.
    target->transform().setParent(&vehicle.transform(), false);
    frames(1);
    test::expectNear(camPos(), target->transform().position());
    EXPECT_LT(test::rotationGap(camRot(), target->transform().rotation()), 1e-6f);
    EXPECT_GT(camPos().z, 40.0f);
}

// The ratio is the speed times the 0.02 s step, held to at most 1: speed 5 gives 0.1, while 5000
// would give 100 and counts as 1.
struct FollowCase {
    float speed;
    float ratio; // of the remaining distance covered in one step
};

class CameraFollow : public CameraHandlerTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CameraFollow, CoversItsShareOfTheDistanceAndNeverOvershoots) {
    const FollowCase c = GetParam();
    build(State::FLY, c.speed);
    // The offset the camera keeps from the target, here (-4, 5, -14). With the target at z = 100
    // the goal is therefore (-4, 5, 86).
    const glm::vec3 shift = startPos - targetPos;
    frames(1); // takes the start offset before anything moves
    // Read after the first frame, because that frame already moves the camera towards the goal
    // belonging to the old target position.
    const glm::vec3 before = camPos();
    const glm::quat rotation = camRot();
    target->transform().setPosition({0.0f, 0.0f, 100.0f});
    const glm::vec3 goal = glm::vec3(0.0f, 0.0f, 100.0f) + shift;
    frames(1);
    test::expectNear(camPos(), before + (goal - before) * c.ratio, 1e-3f);
    // Further steps only close in: each one leaves the camera between where it was and the goal.
    for (int i = 0; i < 30; ++i) {
        const float left = glm::length(goal - camPos());
        frames(1);
        EXPECT_LE(glm::length(goal - camPos()), left + 1e-4f);
        // The product turns negative once the camera lies beyond the goal, as the remaining way
        // then points back against the original direction. The small allowance is for rounding.
        EXPECT_GE(glm::dot(goal - camPos(), goal - before), -1e-3f) << "passed the goal";
    }
    EXPECT_LT(test::rotationGap(camRot(), rotation), 1e-6f) << "following never turns the camera";
}

INSTANTIATE_TEST_SUITE_P(Speeds, CameraFollow,
                         ::testing::Values(FollowCase{5.0f, 0.1f}, FollowCase{25.0f, 0.5f},
                                           FollowCase{50.0f, 1.0f}, FollowCase{5000.0f, 1.0f}));

TEST_F(CameraHandlerTest, FollowKeepsTheOffsetTakenBeforeTheFirstFrame) {
    build(State::FLY, 50.0f); // one step reaches the goal
    frames(1);
    // If the offset were worked out again each frame, this move would throw the camera far off. It
    // must still end at (-4, 5, 16).
    start->transform().setPosition({100.0f, 100.0f, 100.0f}); // too late to change the offset
    target->transform().setPosition({0.0f, 0.0f, 30.0f});
    frames(1);
    test::expectNear(camPos(), glm::vec3(0.0f, 0.0f, 30.0f) + (startPos - targetPos));
}

// Speed -5 would give a ratio of -0.1 and push the camera away from its goal, so the ratio also
// has to be held at zero from below.
TEST_F(CameraHandlerTest, NegativeSpeedLeavesTheCameraInPlace) {
    build(State::FLY, -5.0f);
    frames(1);
    target->transform().setPosition({0.0f, 0.0f, 100.0f});
    frames(10);
    test::expectNear(camPos(), {10.0f, 0.0f, 0.0f});
}

TEST_F(CameraHandlerTest, AnUnknownStateMovesNothing) {
    build(static_cast<State>(3));
    frames(20);
    test::expectNear(camPos(), {10.0f, 0.0f, 0.0f});
    // Progress at zero shows that the unknown state doesn't run the glide in the background
    // either.
    EXPECT_EQ(handler->f_Time, 0.0f);
}

TEST_F(CameraHandlerTest, ADestroyedTargetLeavesTheCameraWhereItIs) {
    build(State::IDLE);
    frames(1);
    engine.scene().destroy(*target);
    frames(1);
    // The camera had been glued to the target, so it is moved by hand to a new place. If the
    // handler still used the old placement, the next frames would pull it back.
    camera->transform().setPosition({-1.0f, -2.0f, -3.0f});
    frames(5);
    test::expectNear(camPos(), {-1.0f, -2.0f, -3.0f});
}

TEST_F(CameraHandlerTest, WithoutATargetItSaysSoOnceAndMovesNothing) {
    eng::log::Capture log;
    build(State::IDLE);
    // Reset before any frame has run, so the handler never sees a target. Ten frames must then
    // give one message, not ten.
    handler->m_TransformTo.reset();
    frames(10);
    EXPECT_EQ(log.count("no target set"), 1u);
    test::expectNear(camPos(), {10.0f, 0.0f, 0.0f});
}

// The target is present here and only the start is missing; the camera must not jump to the target
// instead.
TEST_F(CameraHandlerTest, GlideWithoutAStartPlacementSaysSoAndLeavesTheCamera) {
    eng::log::Capture log;
    build(State::GLUE);
    handler->m_TransForm.reset();
    frames(10);
    EXPECT_TRUE(log.contains("no start placement set"));
    test::expectNear(camPos(), {10.0f, 0.0f, 0.0f});
    EXPECT_EQ(handler->en_FlyCameraState, State::GLUE);
}

TEST_F(CameraHandlerTest, TheSharedInstanceIsTheLiveOneOfTheScene) {
    build(State::IDLE);
    EXPECT_EQ(CameraHandler::instace, handler);
    engine.scene().destroy(handler->gameObject());
    // The frame lets the destruction take effect. After it the fixture's handler pointer is stale,
    // so only the shared instance is looked at.
    frames(1);
    EXPECT_EQ(CameraHandler::instace, nullptr);
}

} // namespace
