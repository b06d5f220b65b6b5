// Kinematic bodies and riding triggers sleep while they stand still and wake when moved, so a still
// wall of held pieces costs nothing; a kinematic body let go can fall asleep again.
#include "physics_fixture.h"

#include <gtest/gtest.h>

namespace {

class SleepTest : public ::testing::Test {
protected:
    test::PhysicsScene s;
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            s.engine.runFrame(0.02);
    }
    eng::Rigidbody& kinematicBox(const glm::vec3& at) {
        eng::Rigidbody& body = s.makeBox("held", at);
        body.setKinematic(true);
        return body;
    }
};

TEST_F(SleepTest, StillKinematicBodyFallsAsleepAndWakesWhenMoved) {
    eng::Rigidbody& held = kinematicBox({0, 5, 0});
    steps(2);
    EXPECT_FALSE(held.isSleeping()) << "awake at first, to find what it touches";
    steps(150);
    ASSERT_TRUE(held.isSleeping());

    held.transform().setPosition({0, 6, 0});
    steps(1);
    EXPECT_FALSE(held.isSleeping());
    EXPECT_NEAR(s.physics.lineCast({0, 10, 0}, {0, 0, 0})->point.y, 6.5f, 1e-3f) << "its collider moved";
}

// Nothing can touch it, so there is nothing to look for: a held piece costs nothing from its first
// step, and wakes for as long as it is carried.
TEST_F(SleepTest, KinematicBodyThatDetectsNothingSleepsFromItsFirstStep) {
    eng::Rigidbody& held = kinematicBox({0, 5, 0});
    held.setDetectCollisions(false);
    steps(1);
    EXPECT_TRUE(held.isSleeping());
    held.transform().setPosition({0, 6, 0});
    steps(1);
    EXPECT_FALSE(held.isSleeping()) << "moved, it wakes";
    steps(1);
    EXPECT_TRUE(held.isSleeping()) << "left still again, it sleeps again";
    EXPECT_EQ(held.position(), glm::vec3(0, 6, 0));
}

TEST_F(SleepTest, KinematicWithZeroThresholdStaysAwake) {
    eng::Rigidbody& held = kinematicBox({0, 5, 0});
    held.setSleepThreshold(0.0f);
    steps(150);
    EXPECT_FALSE(held.isSleeping());
}

TEST_F(SleepTest, SleepingKinematicPushesAfterBeingMovedOntoADynamicBody) {
    s.makeFloor();
    eng::Rigidbody& resting = s.makeBox("resting", {0, 0.5f, 0});
    eng::Rigidbody& pusher = kinematicBox({-3, 0.5f, 0});
    steps(150);
    ASSERT_TRUE(pusher.isSleeping());
    ASSERT_TRUE(resting.isSleeping());
    for (int i = 0; i < 50; ++i) {
        pusher.transform().setPosition({-3.0f + 0.05f * static_cast<float>(i), 0.5f, 0});
        steps(1);
    }
    EXPECT_GT(resting.position().x, 0.2f) << "the sleeping box was woken and pushed";
}

TEST_F(SleepTest, KinematicBodyLetGoFallsAsleepOnceAtRest) {
    s.makeFloor();
    eng::Rigidbody& piece = kinematicBox({0, 0.5f, 0});
    steps(5);
    piece.setKinematic(false);
    steps(200);
    EXPECT_FALSE(piece.isKinematic());
    EXPECT_TRUE(piece.isSleeping()) << "a body once held still may sleep again";
    EXPECT_EQ(s.physics.stats().awakeBodies, 0u);
}

TEST_F(SleepTest, TriggerOnSleepingKinematicFindsAStaticColliderMadeUnderIt) {
    eng::GameObject& carrier = s.scene().createObject("carrier");
    carrier.transform().setPosition({0, 0, 0});
    carrier.addComponent<eng::Rigidbody>().setKinematic(true);
    auto& zone = carrier.addComponent<eng::BoxCollider>();
    zone.setTrigger(true);
    auto& recorder = carrier.addComponent<test::ContactRecorder>(s.journal, "zone");
    (void)recorder;
    steps(150);
    ASSERT_TRUE(carrier.getComponent<eng::Rigidbody>()->isSleeping());
    s.makeFloor(0.2f, "slab");
    steps(2);
    EXPECT_EQ(s.journal.entries, (std::vector<std::string>{"zone.enter(slab)"}));
}

} // namespace
