/*
 * Checks a driver figure that is first carried by its vehicle and then thrown as a ragdoll. The
 * handler collects the active limbs and colliders in the first frame and makes them kinematic,
 * light and free of collisions; SetRagdoll_State turns them into simulated bodies with a given
 * velocity, and SetRest puts a thrown figure to sleep. The pelvis reference is set before that
 * first frame, and most tests then compare body velocities straight after the release, before a
 * step can change them.
 */
#include "vehicle/ragdoll_handler.h"

#include "driver_fixture.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::expectNear;

class RagdollHandlerTest : public test::DriverWorld {};

// The figure starts with heavy, simulated limbs and live colliders, so each value checked here had
// to be changed by the set-up. The visor has no body of its own and its collider is already off,
// yet it must be listed, or a release would never switch it on.
TEST_F(RagdollHandlerTest, SetUpCarriesEveryActiveLimbAndLeavesInactiveBranchesAlone) {
    Figure f = figure();
    auto& handler = f.root->addComponent<game::RagdollHandler>();
    handler.PelvisRigidbodies = f.pelvis;
    frames(1);

    // An assert rather than an expect, because the lines below index the first three entries.
    ASSERT_EQ(handler.rigidbodies().size(), 3u);
    EXPECT_EQ(handler.rigidbodies()[0].get(), f.pelvis) << "hierarchy order, parents first";
    EXPECT_EQ(handler.rigidbodies()[1].get(), f.spine);
    EXPECT_EQ(handler.rigidbodies()[2].get(), f.head);
    EXPECT_EQ(handler.colliders().size(), 4u) << "three limb boxes and the visor";
    for (const auto& collider : handler.colliders())
        EXPECT_FALSE(collider->enabled()) << collider->gameObject().name();
    for (const auto& body : handler.rigidbodies()) {
        EXPECT_TRUE(body->isKinematic()) << body->gameObject().name();
        EXPECT_FALSE(body->detectCollisions()) << "carried, it costs the physics nothing";
        EXPECT_FLOAT_EQ(body->mass(), 0.3f) << body->gameObject().name();
    }
    EXPECT_EQ(physics.stats().heldOut, 3u);

    EXPECT_FALSE(f.spare->isKinematic()) << "the inactive branch is not part of the figure";
    EXPECT_FLOAT_EQ(f.spare->mass(), 2.0f);
    EXPECT_TRUE(f.spare->gameObject().getComponent<eng::BoxCollider>()->enabled());
}

TEST_F(RagdollHandlerTest, CarriedLimbsRideWithTheFigure) {
    Figure f = figure();
    f.root->addComponent<game::RagdollHandler>().PelvisRigidbodies = f.pelvis;
    frames(1);
    const glm::vec3 before = f.head->transform().position();
    // Only the root is moved. Simulated limbs would stay behind, while kinematic ones follow their
    // parents by the full 5 metres.
    f.root->transform().setPosition(f.root->transform().position() + glm::vec3(0.0f, 0.0f, 5.0f));
    frames(5);
    expectNear(f.head->transform().position(), before + glm::vec3(0.0f, 0.0f, 5.0f), 1e-3f);
}

struct ReleaseCase {
    const char* name;
    glm::vec3 throwVelocity;
    glm::vec3 limbs;
    glm::vec3 pelvis;
};

class RagdollRelease : public test::DriverWorld, public ::testing::WithParamInterface<ReleaseCase> {};

// The limbs take the throw as it is and the pelvis takes 1.1 times it on each axis: 30 becomes 33,
// 6 becomes 6.6 and -4 becomes -4.4.
TEST_P(RagdollRelease, LimbsTakeTheThrowAndThePelvisATenthMore) {
    const ReleaseCase& c = GetParam();
    Figure f = figure();
    auto& handler = f.root->addComponent<game::RagdollHandler>();
    handler.PelvisRigidbodies = f.pelvis;
    frames(1);

    handler.SetRagdoll_State(true, c.throwVelocity);

    for (const auto& collider : handler.colliders())
        EXPECT_TRUE(collider->enabled()) << collider->gameObject().name();
    for (const auto& body : handler.rigidbodies()) {
        EXPECT_FALSE(body->isKinematic()) << body->gameObject().name();
        EXPECT_TRUE(body->detectCollisions()) << body->gameObject().name();
        EXPECT_FLOAT_EQ(body->mass(), 0.3f) << "the mass is the same in both modes";
    }
    expectNear(f.pelvis->velocity(), c.pelvis);
    expectNear(f.spine->velocity(), c.limbs);
    expectNear(f.head->velocity(), c.limbs);

    // The throw must survive the switch to simulated bodies at the next step.
    const glm::vec3 start = f.pelvis->transform().position();
    // One step at 33 along z moves the pelvis by 0.66, far more than the tolerance of 0.05, so a
    // velocity lost in the switch would show.
    frames(1);
    EXPECT_NEAR(f.pelvis->transform().position().z - start.z, c.pelvis.z * 0.02f, 0.05f);
    EXPECT_FALSE(f.head->isKinematic());
}

INSTANTIATE_TEST_SUITE_P(
    Throws, RagdollRelease,
    ::testing::Values(
        ReleaseCase{"forward and up", {0.0f, 6.0f, 30.0f}, {0.0f, 6.0f, 30.0f}, {0.0f, 6.6f, 33.0f}},
        ReleaseCase{
            "sideways and down", {-4.0f, -2.0f, 12.5f}, {-4.0f, -2.0f, 12.5f}, {-4.4f, -2.2f, 13.75f}},
        ReleaseCase{"standing still", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return test::caseName(info.param.name); });

// Laid to rest, every thrown limb sleeps at once where it is; a hit wakes the figure again. A figure
// still carried is left to the vehicle.
TEST_F(RagdollHandlerTest, RestPutsTheThrownFigureToSleepAndAHitWakesIt) {
    Figure f = figure();
    auto& handler = f.root->addComponent<game::RagdollHandler>();
    handler.PelvisRigidbodies = f.pelvis;
    frames(1);
    // Called while the figure is still carried: it must not change the bodies, which have to stay
    // kinematic to ride along with the root moved next.
    handler.SetRest();
    f.root->transform().setPosition(f.root->transform().position() + glm::vec3(0.0f, 0.0f, 1.0f));
    frames(1);
    EXPECT_TRUE(f.pelvis->isKinematic()) << "carried, it is left to the vehicle";

    // A slow throw, so the figure is really moving when it is laid to rest and the zero velocities
    // below are the work of SetRest.
    handler.SetRagdoll_State(true, {0.0f, 0.0f, 0.5f});
    frames(2);
    handler.SetRest();
    frames(1);
    const glm::vec3 at = f.head->transform().position();
    frames(10);
    for (const auto& body : handler.rigidbodies()) {
        EXPECT_TRUE(body->isSleeping()) << body->gameObject().name();
        EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    }
    EXPECT_EQ(f.head->transform().position(), at);

    eng::GameObject& ball = scene().createObject("ball");
    // The ball starts 2 metres to the side and flies at 10, covering up to 4 metres in the 20
    // frames. Its radius of 0.2 and the limb's half width of 0.15 bring them into contact after
    // about 1.65 metres, some 9 frames in.
    ball.transform().setPosition(f.pelvis->transform().position() + glm::vec3(-2.0f, 0.0f, 0.0f));
    ball.addComponent<eng::SphereCollider>().setRadius(0.2f);
    auto& ballBody = ball.addComponent<eng::Rigidbody>();
    ballBody.setUseGravity(false);
    ballBody.setVelocity({10.0f, 0.0f, 0.0f});
    frames(20);
    EXPECT_FALSE(f.pelvis->isSleeping()) << "hit, it wakes";
    EXPECT_NE(f.pelvis->velocity(), glm::vec3(0.0f));
}

// The larger throw goes to whichever body the pelvis field names, even one outside the figure's
// hierarchy. The figure's own pelvis then counts as an ordinary limb and gets the plain throw.
TEST_F(RagdollHandlerTest, PelvisOutsideTheFigureStillGetsTheLargerThrow) {
    Figure f = figure();
    auto& handler = f.root->addComponent<game::RagdollHandler>();
    eng::GameObject& other = scene().createObject("looseBody");
    auto& loose = other.addComponent<eng::Rigidbody>();
    loose.setUseGravity(false);
    handler.PelvisRigidbodies = &loose;
    frames(1);

    handler.SetRagdoll_State(true, {0.0f, 6.0f, 30.0f});
    expectNear(loose.velocity(), {0.0f, 6.6f, 33.0f});
    expectNear(f.pelvis->velocity(), {0.0f, 6.0f, 30.0f});
    EXPECT_FLOAT_EQ(loose.mass(), 1.0f) << "only listed bodies get the limb mass";
}

// With an empty body list the release ends before it reaches the pelvis, so the velocity written
// here must come through unchanged.
TEST_F(RagdollHandlerTest, FigureWithoutBodiesLeavesThePelvisAlone) {
    eng::GameObject& root = scene().createObject("emptyDriver");
    auto& handler = root.addComponent<game::RagdollHandler>();
    eng::GameObject& other = scene().createObject("pelvisElsewhere");
    auto& pelvis = other.addComponent<eng::Rigidbody>();
    pelvis.setUseGravity(false);
    pelvis.setVelocity({1.0f, 2.0f, 3.0f});
    handler.PelvisRigidbodies = &pelvis;
    frames(1);

    handler.SetRagdoll_State(true, {0.0f, 6.0f, 30.0f});
    EXPECT_TRUE(handler.rigidbodies().empty());
    expectNear(pelvis.velocity(), {1.0f, 2.0f, 3.0f});
}

TEST_F(RagdollHandlerTest, ALimbDestroyedWhileCarriedIsSkippedAtTheRelease) {
    Figure f = figure();
    auto& handler = f.root->addComponent<game::RagdollHandler>();
    handler.PelvisRigidbodies = f.pelvis;
    frames(1);
    // The handler's list was filled a frame earlier and still has an entry for the head, which the
    // release must step over without losing the limbs around it. f.head must not be used from here
    // on.
    scene().destroy(f.head->gameObject());
    frames(1);

    handler.SetRagdoll_State(true, {0.0f, 6.0f, 30.0f});
    expectNear(f.spine->velocity(), {0.0f, 6.0f, 30.0f});
    expectNear(f.pelvis->velocity(), {0.0f, 6.6f, 33.0f});
    frames(2);
    EXPECT_FALSE(f.spine->isKinematic());
}

} // namespace
