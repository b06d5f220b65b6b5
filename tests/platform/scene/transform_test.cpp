/*
 * Builds small transform hierarchies in a scene and checks how local values, world poses and
 * parent links affect each other. The fixture tests compare hand-computed positions and directions
 * after moves, world-space setters and reparenting, and cover cycles and path lookup. The
 * parameterised test at the end runs a list of moves on a three-level chain and requires the
 * leaf's change count to differ after each one, so that a reader holding an old count can tell its
 * copy of the world pose is out of date.
 */
#include "platform/scene/scene.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The tolerance absorbs the float rounding that rotations built from angles bring in; exact
// comparison would fail on it.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    // Order matters: members are initialised top to bottom, so the scene needs time first, and the
    // child needs the parent's transform.
    eng::Time time;
    eng::Scene scene{time};
    eng::GameObject& parent = scene.createObject("parent");
    eng::GameObject& child = scene.createObject("child", &parent.transform());
};

TEST_F(TransformTest, ChildFollowsParentTranslationRotationAndScale) {
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0}); // +z turns to +x
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 1, 1});

    // Scale, then turn, then move: (0,1,1) doubles to (0,2,2), the turn makes it (2,2,0), and
    // adding the parent's 10 gives (12,2,0).
    expectNear(child.transform().position(), {12, 2, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(child.transform().transformPoint({0, 0, 0}), {12, 2, 0});
    expectNear(parent.transform().inverseTransformPoint({12, 2, 0}), {0, 1, 1});
    // Directions ignore position and scale; dividing by the scale of 2 would give a length of 0.5
    // instead of 1.
    expectNear(parent.transform().inverseTransformDirection({1, 0, 0}), {0, 0, 1});

    // Moving the parent later must reach the cached world pose of the child.
    parent.transform().setLocalPosition({0, 0, 0});
    expectNear(child.transform().position(), {2, 2, 0});
}

TEST_F(TransformTest, WorldSettersGoThroughTheParent) {
    parent.transform().setLocalPosition({0, 5, 0});
    parent.transform().setLocalEulerAngles({0, 180, 0});
    child.transform().setPosition({1, 5, 3});
    // The offset from the parent is (1,0,3), and undoing its half turn flips x and z.
    expectNear(child.transform().localPosition(), {-1, 0, -3});
    // glm takes w first by default, so this is the identity: in world space the child faces +z
    // again although its parent is turned by 180 degrees.
    child.transform().setRotation(glm::quat(1, 0, 0, 0));
    expectNear(child.transform().forward(), {0, 0, 1});
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalValues) {
    parent.transform().setLocalPosition({3, 0, 0});
    child.transform().setLocalPosition({1, 0, 0});
    eng::GameObject& other = scene.createObject("other");
    other.transform().setLocalPosition({0, 0, 10});

    // True keeps the world pose: the child stays at 3 + 1 = 4 on x, so its local z becomes -10 to
    // cancel the new parent's 10.
    child.transform().setParent(&other.transform(), true);
    expectNear(child.transform().position(), {4, 0, 0});
    expectNear(child.transform().localPosition(), {4, 0, -10});
    EXPECT_EQ(parent.transform().childCount(), 0u);

    // False keeps the local values (4,0,-10), so the child jumps to x = 3 + 4 = 7.
    child.transform().setParent(&parent.transform(), false);
    expectNear(child.transform().position(), {7, 0, -10});
}

TEST_F(TransformTest, RefusesCycles) {
    eng::GameObject& grandchild = scene.createObject("grandchild", &child.transform());
    // Both a descendant and the transform itself are refused as parent, and the refusal leaves the
    // existing link as it was.
    EXPECT_FALSE(parent.transform().setParent(&grandchild.transform()));
    EXPECT_FALSE(parent.transform().setParent(&parent.transform()));
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST_F(TransformTest, FindsDescendantsByPath) {
    eng::GameObject& wheel = scene.createObject("Wheel", &child.transform());
    EXPECT_EQ(parent.transform().find("child/Wheel"), &wheel.transform());
    EXPECT_EQ(parent.transform().find("child"), &child.transform());
    EXPECT_EQ(parent.transform().find("child/Nope"), nullptr);
    // Each path segment names a direct child of the one before, so a grandchild is not found by
    // its bare name.
    EXPECT_EQ(parent.transform().find("Wheel"), nullptr);
}

} // namespace

namespace {

struct ChangeCase {
    const char* name;
    std::function<void(eng::Transform& top, eng::Transform& middle, eng::Transform& leaf)> move;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChangeCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeCount : public ::testing::TestWithParam<ChangeCase> {};

// A reader takes the count together with the world pose; each move that can reach the leaf's world
// pose must show in its count, also the second and third time.
TEST_P(ChangeCount, GoesUpAtEveryMoveThatReachesTheWorldPose) {
    eng::Time time;
    eng::Scene scene{time};
    eng::Transform& top = scene.createObject("top").transform();
    eng::Transform& middle = scene.createObject("middle", &top).transform();
    eng::Transform& leaf = scene.createObject("leaf", &middle).transform();
    leaf.setLocalPosition({1, 0, 0}); // off the parents' origin, so their scale and turns move it
    for (int round = 0; round < 3; ++round) {
        const glm::vec3 before = leaf.position();
        // Taken after the position was read, so the count belongs to a pose that is already up to
        // date.
        const std::uint64_t seen = leaf.changeCount();
        (void)leaf.localToWorld();
        EXPECT_EQ(leaf.changeCount(), seen) << "reading is not a change";
        GetParam().move(top, middle, leaf);
        EXPECT_NE(leaf.changeCount(), seen) << "round " << round;
        // Guards the test itself: a move that left the leaf in place would make the count check
        // above meaningless. The comparison is exact, so moves must be clearly larger than
        // rounding.
        EXPECT_NE(leaf.position(), before) << "the premise: the move did reach the leaf";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scene, ChangeCount,
    ::testing::Values(ChangeCase{"OwnLocalPosition",
                                 [](eng::Transform&, eng::Transform&, eng::Transform& leaf) {
                                     leaf.setLocalPosition(leaf.localPosition() + glm::vec3(1, 0, 0));
                                 }},
                      ChangeCase{"OwnWorldRotation",
                                 [](eng::Transform&, eng::Transform&, eng::Transform& leaf) {
                                     leaf.setRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)) *
                                                      leaf.rotation());
                                     // Turning the leaf about its own origin leaves its position
                                     // alone, so this step is added to satisfy the position check.
                                     leaf.setLocalPosition(leaf.localPosition() + glm::vec3(0, 0, 1));
                                 }},
                      ChangeCase{"ParentScale",
                                 [](eng::Transform&, eng::Transform& middle, eng::Transform&) {
                                     // The leaf sits at x = 1 under middle, so doubling takes it
                                     // to 2, 4 and 8 over the three rounds.
                                     middle.setLocalScale(middle.localScale() * 2.0f);
                                 }},
                      ChangeCase{"TopMovedTwiceBeforeAnyRead",
                                 [](eng::Transform& top, eng::Transform&, eng::Transform&) {
                                     top.setLocalPosition(top.localPosition() + glm::vec3(0, 1, 0));
                                     // The second move arrives while the first is still unread;
                                     // together they must still show as a change.
                                     top.setLocalPosition(top.localPosition() + glm::vec3(0, 1, 0));
                                 }},
                      ChangeCase{"MiddleLeftAndTakenBackByAMovedTop",
                                 [](eng::Transform& top, eng::Transform& middle, eng::Transform&) {
                                     // Middle ends under the same parent as before, so comparing
                                     // parents would miss the move. Leaving keeps its world pose
                                     // and returning keeps its local values, so top's position is
                                     // added anew: the leaf goes from x = 1 to 3, 7 and 13.
                                     middle.setParent(nullptr, true);
                                     top.setLocalPosition(top.localPosition() + glm::vec3(2, 0, 0));
                                     middle.setParent(&top, false);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
