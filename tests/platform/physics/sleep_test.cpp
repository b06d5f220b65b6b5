// Kinematic bodies and riding triggers sleep while they stand still and wake when moved, so a still
// wall of held pieces costs nothing; a kinematic body let go can fall asleep again.
#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// Nothing can touch it and only its transform moves it, so Bullet need not know it: a held piece
// costs nothing, carried or not, and joins the world where it was carried once it detects or falls.
TEST_F(SleepTest, KinematicBodyThatDetectsNothingIsHeldOutUntilItDetectsOrFalls) {
    eng::Rigidbody& held = kinematicBox({0, 5, 0});
    held.setDetectCollisions(false);
    eng::Rigidbody& dropped = kinematicBox({4, 5, 0});
    dropped.setDetectCollisions(false);
    steps(1);
    EXPECT_TRUE(held.isSleeping());
    EXPECT_EQ(s.physics.stats().heldOut, 2u);
    held.transform().setPosition({0, 6, 0});
    dropped.transform().setPosition({4, 6, 0});
    steps(3);
    EXPECT_TRUE(held.isSleeping()) << "carried, it still costs nothing";

    held.setDetectCollisions(true);
    dropped.setKinematic(false);
    steps(1);
    EXPECT_EQ(s.physics.stats().heldOut, 0u);
    EXPECT_FALSE(held.isSleeping()) << "detecting, it looks around";
    const auto hit = s.physics.lineCast({0, 10, 0}, {0, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 6.5f, 1e-3f) << "it joins where it was carried";
    steps(10);
    EXPECT_LT(dropped.position().y, 6.0f) << "let go, it falls from where it was carried";
    EXPECT_GT(dropped.position().y, 5.0f);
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

// A resting pile costs no contact work once asleep, yet its pairs stay known: a box pushed out of a
// zone it slept in reports the exit, and a zone removed over a sleeping box tells the box it left.
class RestingPile : public SleepTest {
protected:
    eng::GameObject* zone = nullptr;
    eng::Rigidbody* top = nullptr;
    int said(const std::string& entry) const {
        return static_cast<int>(std::count(s.journal.entries.begin(), s.journal.entries.end(), entry));
    }
    void SetUp() override {
        s.makeFloor();
        s.makeBox("bottom", {0, 0.5f, 0});
        top = &s.makeBox("top", {0, 1.5f, 0});
        zone = &s.makeTrigger("zone", {0, 1.7f, 0}, {3, 0.8f, 3}); // around the top box only
        s.listen(*zone, "zone");
        s.listen(top->gameObject(), "top");
        steps(200);
        ASSERT_TRUE(top->isSleeping()) << "the premise: the pile fell asleep";
        ASSERT_GE(s.physics.stats().contactPairs, 3u) << "floor-bottom, bottom-top, top-zone";
    }
};

TEST_F(RestingPile, AsleepItLooksThroughNoContacts) {
    const std::size_t pairs = s.physics.stats().contactPairs;
    steps(1);
    EXPECT_EQ(s.physics.stats().contactWork, 0u);
    EXPECT_EQ(s.physics.stats().contactPairs, pairs) << "still touching, only not looked at";
}

TEST_F(RestingPile, ABoxPushedOutOfTheZoneItSleptInReportsTheExit) {
    s.journal.entries.clear();
    top->setVelocity({6, 0, 0});
    steps(30);
    EXPECT_GT(s.physics.stats().contactWork, 0u);
    EXPECT_EQ(said("zone.exit(top)"), 1);
    EXPECT_EQ(said("top.exit(zone)"), 1);
    EXPECT_EQ(said("zone.enter(top)"), 0);
}

TEST_F(RestingPile, AZoneRemovedOverASleepingBoxTellsTheBoxItLeft) {
    s.journal.entries.clear();
    s.scene().destroy(*zone);
    steps(1);
    EXPECT_EQ(s.journal.entries, (std::vector<std::string>{"top.exit(zone)"}));
    EXPECT_EQ(s.physics.stats().contactPairs, 2u);
}

TEST_F(RestingPile, AZoneSwitchedOffOverASleepingBoxReportsTheExitOnBothSides) {
    s.journal.entries.clear();
    zone->getComponent<eng::BoxCollider>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(said("zone.exit(top)"), 1);
    EXPECT_EQ(said("top.exit(zone)"), 1);
    EXPECT_EQ(s.journal.entries.size(), 2u);
}

} // namespace
