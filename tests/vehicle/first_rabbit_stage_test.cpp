/*
 * Checks how a flying stage lets go of the object it carries and how its constant push is set. The
 * fixture builds the stage, runs one frame so that its set-up takes place, and only then gives it
 * a velocity; the tests call the stage directly and read the result from the bodies and the force
 * component. A release works once: it frees the carried body with the stage's velocity, clears the
 * push and raises a flag that blocks later calls.
 */
#include "vehicle/first_rabbit_stage.h"

#include "driver_fixture.h"
#include "support/case_name.h"

#include "platform/physics/constant_force.h"
#include "platform/scene/transform.h"

#include <gtest/gtest.h>

namespace {

using test::expectNear;

// A stage flying at (0, 2, 30) without gravity, carrying a kinematic box one metre above it.
class StageWorld : public test::DriverWorld {
protected:
    // Null until build() has run; rabbit stays null when the stage is built without a carried
    // object.
    eng::Rigidbody* stageBody = nullptr;
    eng::ConstantForce* push = nullptr;
    eng::Rigidbody* rabbit = nullptr;
    game::FirstRabbitStage* stage = nullptr;

    void build(bool withRabbit = true) {
        eng::GameObject& o = scene().createObject("stage");
        o.transform().setPosition({0.0f, 5.0f, 0.0f});
        o.addComponent<eng::BoxCollider>();
        stageBody = &o.addComponent<eng::Rigidbody>();
        stageBody->setUseGravity(false);
        stageBody->setMass(10.0f);
        push = &o.addComponent<eng::ConstantForce>();
        stage = &o.addComponent<game::FirstRabbitStage>();
        stage->m_Rigidbody = stageBody;
        stage->m_ConstForce = push;
        stage->v_RelativeForce = {1.0f, 2.0f, 3.0f};
        if (withRabbit) {
            eng::GameObject& r = scene().createObject("rabbit", &o.transform());
            r.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
            rabbit = &r.addComponent<eng::Rigidbody>();
            rabbit->setKinematic(true);
            rabbit->setUseGravity(false);
            stage->m_RabbitHandler = &r;
        }
        // The stage passes its push on during this frame. The velocity is written afterwards, so
        // no step under that push can shift it from the exact values the tests compare with.
        frames(1);
        stageBody->setVelocity({0.0f, 2.0f, 30.0f});
    }
};

TEST_F(StageWorld, SetUpGivesThePushToTheConstantForce) {
    build();
    expectNear(push->relativeForce(), {1.0f, 2.0f, 3.0f});
}

struct ReleaseCase {
    const char* name;
    bool jump;
    glm::vec3 jumpForce;
    glm::vec3 expected;
};

class StageRelease : public StageWorld, public ::testing::WithParamInterface<ReleaseCase> {};

// With jump set, each axis of the stage's velocity is multiplied by the same axis of jumpForce:
// (0, 2, 30) by (1, 1.5, 1.2) gives (0, 3, 36). One frame later the object must have moved by 36 *
// 0.02 = 0.72 along z, which shows that the velocity outlasts the switch from kinematic.
TEST_P(StageRelease, CarriedObjectFliesOnWithTheStagesVelocity) {
    const ReleaseCase& c = GetParam();
    build();
    const glm::vec3 where = rabbit->transform().position();

    stage->RabbitRelease(c.jump, c.jumpForce);

    EXPECT_TRUE(stage->b_RabbitRelease);
    EXPECT_FALSE(rabbit->isKinematic());
    EXPECT_EQ(rabbit->transform().parent(), nullptr);
    expectNear(rabbit->transform().position(), where);
    expectNear(rabbit->velocity(), c.expected);
    expectNear(push->relativeForce(), {0.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_NEAR(rabbit->transform().position().z - where.z, c.expected.z * 0.02f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, StageRelease,
    ::testing::Values(ReleaseCase{"jump scales each axis", true, {1.0f, 1.5f, 1.2f}, {0.0f, 3.0f, 36.0f}},
                      ReleaseCase{
                          "no jump ignores the scale", false, {1.0f, 1.5f, 1.2f}, {0.0f, 2.0f, 30.0f}}),
    [](const auto& info) { return test::caseName(info.param.name); });

// After the first release the test puts back everything a release would change, namely parent,
// kinematic flag and push, so a second one that did any work would show.
TEST_F(StageWorld, ASecondReleaseDoesNothing) {
    build();
    stage->RabbitRelease(true, {1.0f, 1.5f, 1.2f});
    eng::GameObject& holder = scene().createObject("holder");
    rabbit->transform().setParent(&holder.transform(), true);
    rabbit->setKinematic(true);
    push->setRelativeForce({0.0f, 0.0f, 9.0f});

    stage->RabbitRelease(false, {2.0f, 2.0f, 2.0f});
    EXPECT_TRUE(rabbit->isKinematic());
    EXPECT_EQ(rabbit->transform().parent(), &holder.transform());
    expectNear(push->relativeForce(), {0.0f, 0.0f, 9.0f});
}

// With nothing to release the flag stays false and the push stays on. SetAcceleration depends on
// the carried object too, so the stored force must not change either.
TEST_F(StageWorld, WithoutACarriedObjectReleaseAndAccelerationChangeNothing) {
    build(false);
    stage->RabbitRelease(true, {1.0f, 1.5f, 1.2f});
    EXPECT_FALSE(stage->b_RabbitRelease);
    expectNear(push->relativeForce(), {1.0f, 2.0f, 3.0f});

    stage->SetAcceleration(50.0f);
    expectNear(stage->v_RelativeForce, {1.0f, 2.0f, 3.0f});
    expectNear(push->relativeForce(), {1.0f, 2.0f, 3.0f});
}

TEST_F(StageWorld, SetAccelerationSetsTheForwardPushOnly) {
    build();
    stage->SetAcceleration(50.0f);
    expectNear(stage->v_RelativeForce, {1.0f, 2.0f, 50.0f});
    expectNear(push->relativeForce(), {1.0f, 2.0f, 50.0f});
}

} // namespace
