// The world reads a pose only when something may have moved it: whatever game code moves between
// steps (the object itself or a parent further up) is picked up at the next step, and a sleeping
// body's object is neither read nor written while nothing touches it.
#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using test::PhysicsScene;

// The collider hit by a line straight down through x = `x`, or null.
const eng::Collider* hitAt(PhysicsScene& s, float x) {
    const auto hit = s.physics.lineCast({x, 20.0f, 0.0f}, {x, -20.0f, 0.0f}, eng::QueryTriggers::Collide);
    return hit ? hit->collider : nullptr;
}

struct MoveCase {
    const char* name;
    // Builds the moved object (its collider named "target") under `top`, which it may move instead.
    std::function<eng::Collider&(PhysicsScene&, eng::Transform& top)> build;
    bool sleepFirst; // let everything fall asleep before the move
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MovedBetweenSteps : public ::testing::TestWithParam<MoveCase> {};

// The move goes to the top of the object's tree, and twice in a row, so a change that reaches a
// nested transform only through its parents is seen each time, not only the first.
TEST_P(MovedBetweenSteps, IsPickedUpAtTheNextStep) {
    PhysicsScene s;
    eng::GameObject& top = s.scene().createObject("top");
    eng::Collider& target = GetParam().build(s, top.transform());
    s.step();
    if (GetParam().sleepFirst) {
        s.simulate(3.0);
        const eng::Rigidbody* body = target.attachedRigidbody();
        ASSERT_TRUE(!body || body->isSleeping()) << "the premise: the moved body sleeps";
    }
    ASSERT_EQ(hitAt(s, 0.0f), &target);
    for (const float x : {6.0f, 12.0f}) {
        top.transform().setPosition({x, 0.0f, 0.0f});
        s.step();
        EXPECT_EQ(hitAt(s, x), &target) << "at x = " << x;
        EXPECT_EQ(hitAt(s, x - 6.0f), nullptr) << "and gone from where it was";
    }
}

eng::Collider& staticBox(PhysicsScene& s, eng::Transform& parent) {
    eng::GameObject& o = s.scene().createObject("target", &parent);
    o.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    return o.addComponent<eng::BoxCollider>();
}

INSTANTIATE_TEST_SUITE_P(
    Physics, MovedBetweenSteps,
    ::testing::Values(
        MoveCase{"StaticCollider", staticBox, false},
        MoveCase{"StaticColliderTwoLevelsDown",
                 [](PhysicsScene& s, eng::Transform& top) -> eng::Collider& {
                     eng::GameObject& middle = s.scene().createObject("middle", &top);
                     return staticBox(s, middle.transform());
                 },
                 false},
        MoveCase{"SleepingKinematicBody",
                 [](PhysicsScene& s, eng::Transform& top) -> eng::Collider& {
                     eng::Rigidbody& b = s.makeBox("target", {0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, &top);
                     b.setKinematic(true);
                     return *b.gameObject().getComponent<eng::BoxCollider>();
                 },
                 true},
        MoveCase{"TriggerRidingASleepingBody",
                 [](PhysicsScene& s, eng::Transform& top) -> eng::Collider& {
                     eng::Rigidbody& b = s.makeBox("carrier", {0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, &top);
                     b.setUseGravity(false);
                     b.gameObject().getComponent<eng::BoxCollider>()->setEnabled(false);
                     eng::GameObject& zone = s.scene().createObject("target", &b.transform());
                     auto& box = zone.addComponent<eng::BoxCollider>();
                     box.setTrigger(true);
                     return box;
                 },
                 true},
        MoveCase{"SleepingDynamicBodyUnderAMovedParent",
                 [](PhysicsScene& s, eng::Transform& top) -> eng::Collider& {
                     eng::Rigidbody& b = s.makeBox("target", {0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, &top);
                     b.setUseGravity(false);
                     return *b.gameObject().getComponent<eng::BoxCollider>();
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, SleepingBodyMovedByItsOwnTransformTwiceFollowsBothTimes) {
    PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& box = s.makeBox("box", {0.0f, 0.5f, 0.0f});
    s.simulate(3.0);
    ASSERT_TRUE(box.isSleeping());
    for (const float x : {4.0f, 8.0f}) {
        box.transform().setPosition({x, 0.5f, 0.0f});
        s.step();
        EXPECT_NEAR(box.position().x, x, 0.01f);
        EXPECT_EQ(hitAt(s, x), box.gameObject().getComponent<eng::BoxCollider>());
    }
}

TEST(PhysicsWorld, ASleepingBodysObjectIsLeftAloneUntilItWakes) {
    PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& box = s.makeBox("box", {0.0f, 0.5f, 0.0f});
    eng::Rigidbody& other = s.makeBox("other", {5.0f, 3.0f, 0.0f});
    s.simulate(3.0);
    ASSERT_TRUE(box.isSleeping());
    const glm::vec3 at = box.transform().position();
    const std::uint64_t changes = box.transform().changeCount();
    other.setVelocity({0.0f, 5.0f, 0.0f}); // something else keeps the world busy
    s.simulate(1.0);
    ASSERT_FALSE(other.isSleeping());
    EXPECT_TRUE(box.isSleeping());
    EXPECT_EQ(box.transform().changeCount(), changes) << "no pose was written to a sleeping body's object";
    EXPECT_EQ(box.transform().position(), at);
    box.wakeUp();
    box.setVelocity({1.0f, 0.0f, 0.0f});
    s.step();
    EXPECT_NE(box.transform().changeCount(), changes) << "awake, it writes its pose again";
    EXPECT_GT(box.transform().position().x, at.x);
}

} // namespace
