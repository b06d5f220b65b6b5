// The simulation itself: bodies coming to rest, kinematic bodies following their transforms, the
// force modes, line casts, freezes, drag, waking, guarding against non-finite input, joints and
// the determinism of a scripted run.
#include "physics_fixture.h"

#include "platform/log/log.h"
#include "support/pinned.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {

using test::PhysicsScene;

// The tests' arithmetic takes this step as 0.02 s: 0.04 m per step is written as 2 m/s, and one
// second of drag as 50 factors. Another step length would break those numbers.
constexpr float kDt = static_cast<float>(eng::Time::kFixedStep);

TEST(PhysicsWorld, FallingBoxComesToRestOnTheFloorAndSleeps) {
    PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& box = s.makeBox("box", {0.0f, 5.0f, 0.0f});
    s.simulate(1.0);
    EXPECT_LT(box.transform().position().y, 4.0f) << "it falls";
    // The drop from 5 to 0.5 takes about 0.96 s, so the box has barely landed after the first
    // second. The other four give it time to settle and fall asleep.
    s.simulate(4.0);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(box.velocity()), 0.01f);
    EXPECT_TRUE(box.isSleeping());
    EXPECT_EQ(s.physics.stats().awakeBodies, 0u);
    // Exact equality on purpose: the transform must hold the body's own value, not one recomputed
    // close to it.
    EXPECT_EQ(box.position(), box.transform().position()) << "the transform shows the body";
}

TEST(PhysicsWorld, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& pusher = s.makeBox("pusher", {-2.0f, 0.5f, 0.0f});
    pusher.setKinematic(true);
    eng::Rigidbody& crate = s.makeBox("crate", {0.0f, 0.5f, 0.0f});
    s.simulate(0.5); // the crate settles
    for (int i = 0; i < 50; ++i) {
        // Fifty moves of 0.04 m bring the pusher from -2 to 0. Its front face then stands at 0.5,
        // so a unit crate has to be near x = 1; the bound of 0.9 below leaves some slack.
        pusher.transform().translate({0.04f, 0.0f, 0.0f}); // 2 m/s
        s.step();
        // Checked after each step, so a body that trails its transform by one step (0.04 m) fails
        // at once.
        ASSERT_NEAR(pusher.position().x, pusher.transform().position().x, 1e-5f);
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-4f) << "nothing pushes a kinematic body back";
    EXPECT_GT(crate.transform().position().x, 0.9f) << "the crate was shoved out of the way";
}

TEST(PhysicsWorld, KinematicChildIsCarriedByItsParent) {
    PhysicsScene s;
    eng::GameObject& carrier = s.scene().createObject("carrier");
    eng::Rigidbody& rider = s.makeBox("rider", {0.0f, 1.0f, 0.0f}, 0.5f, 1.0f, &carrier.transform());
    rider.setKinematic(true);
    s.step();
    // Only the parent moves here. The rider's local position stays the same, so the body has to
    // follow the world position and not wait for a change on its own transform.
    carrier.transform().setPosition({5.0f, 0.0f, 0.0f});
    s.step();
    EXPECT_NEAR(rider.position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(rider.position().y, 1.0f, 1e-5f);
    // Checks that the collision shape moved along with the reported position. There is no floor in
    // this scene, so the rider is the one thing the line can meet.
    const auto hit = s.physics.lineCast({5.0f, 3.0f, 0.0f}, {5.0f, -3.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &rider.gameObject());
}

struct ForceCase {
    const char* name;
    eng::ForceMode mode;
    bool relative;
    // The test reads just x from this; it holds y and z to zero by itself.
    glm::vec3 expectedDelta; // for 10 N along +x (or local +z when relative) on 2 kg
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, VelocityChangeAfterOneStep) {
    PhysicsScene s;
    s.physics.setGravity({0.0f, 0.0f, 0.0f});
    eng::Rigidbody& body = s.makeBox("body", {0.0f, 0.0f, 0.0f}, 1.0f, 2.0f);
    // The turn makes the world and the local cases both come out along +x. A relative force
    // wrongly applied in world axes would show up on z instead.
    body.transform().setRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))); // local +z is world +x
    // Gives the body a step to take over the new rotation before the relative force is resolved
    // against it.
    s.step();
    const ForceCase& c = GetParam();
    if (c.relative)
        body.addRelativeForce({0.0f, 0.0f, 10.0f}, c.mode);
    else
        body.addForce({10.0f, 0.0f, 0.0f}, c.mode);
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f)) << "forces act at the next step";
    s.step();
    const glm::vec3 v = body.velocity();
    EXPECT_NEAR(v.x, c.expectedDelta.x, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    s.step();
    EXPECT_NEAR(body.velocity().x, c.expectedDelta.x, 1e-4f) << "applied once, not every step";
}

// For 10 N on 2 kg, Force gives 10 / 2 * 0.02 = 0.1 m/s and Acceleration leaves the mass out for
// 0.2 m/s. Impulse leaves the time out for 5 m/s, and VelocityChange leaves out both for 10 m/s.
INSTANTIATE_TEST_SUITE_P(
    Physics, ForceModes,
    ::testing::Values(ForceCase{"Force", eng::ForceMode::Force, false, {10.0f / 2 * kDt, 0, 0}},
                      ForceCase{"Acceleration", eng::ForceMode::Acceleration, false, {10.0f * kDt, 0, 0}},
                      ForceCase{"Impulse", eng::ForceMode::Impulse, false, {5.0f, 0, 0}},
                      ForceCase{"VelocityChange", eng::ForceMode::VelocityChange, false, {10.0f, 0, 0}},
                      ForceCase{"RelativeForce", eng::ForceMode::Force, true, {10.0f / 2 * kDt, 0, 0}},
                      ForceCase{"RelativeImpulse", eng::ForceMode::Impulse, true, {5.0f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, TorqueModesChangeTheSpin) {
    PhysicsScene s;
    s.physics.setGravity({0.0f, 0.0f, 0.0f});
    eng::GameObject& ball = s.scene().createObject("ball");
    ball.addComponent<eng::SphereCollider>().setRadius(0.5f);
    eng::Rigidbody& body = ball.addComponent<eng::Rigidbody>();
    body.setMass(2.0f);
    // Without this the 3 rad/s from the first torque would fade before the second check builds on
    // it.
    body.setAngularDrag(0.0f);
    s.step();
    // Two fifths of mass times radius squared: 0.4 * 2 * 0.25 = 0.2. An angular impulse of 1
    // therefore adds 1 / 0.2 = 5 rad/s, for 8 in total.
    const float inertia = 0.4f * 2.0f * 0.25f; // solid sphere
    body.addTorque({0.0f, 3.0f, 0.0f}, eng::ForceMode::VelocityChange);
    s.step();
    EXPECT_NEAR(body.angularVelocity().y, 3.0f, 1e-4f);
    body.addTorque({0.0f, 1.0f, 0.0f}, eng::ForceMode::Impulse);
    s.step();
    EXPECT_NEAR(body.angularVelocity().y, 3.0f + 1.0f / inertia, 1e-3f);
}

TEST(PhysicsWorld, ConstantForcePushesEveryStepInTheBodysOwnAxes) {
    PhysicsScene s;
    s.physics.setGravity({0.0f, 0.0f, 0.0f});
    eng::Rigidbody& body = s.makeBox("car", {0.0f, 0.0f, 0.0f}, 1.0f, 2.0f);
    body.transform().setRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0))); // forward is -x
    auto& push = body.gameObject().addComponent<eng::ConstantForce>();
    push.setRelativeForce({0.0f, 0.0f, 4.0f});
    s.simulate(1.0);
    EXPECT_NEAR(body.velocity().x, -2.0f, 1e-3f); // 4 N on 2 kg for one second
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-4f);
    // With gravity off and no drag set, the speed must stay exactly where the push left it. A
    // force still applied after being zeroed would take it to -4 m/s.
    push.setRelativeForce({0.0f, 0.0f, 0.0f});
    s.simulate(1.0);
    EXPECT_NEAR(body.velocity().x, -2.0f, 1e-3f);
}

TEST(PhysicsWorld, DragSlowsByTheFactorPerStep) {
    PhysicsScene s;
    s.physics.setGravity({0.0f, 0.0f, 0.0f});
    eng::Rigidbody& body = s.makeBox("body", {0.0f, 0.0f, 0.0f});
    body.setDrag(1.0f);
    body.setVelocity({10.0f, 0.0f, 0.0f});
    s.simulate(1.0);
    // Each step divides the velocity by 1 + drag * dt, so 50 steps leave 10 / 1.02^50, about 3.715
    // m/s. Smooth exponential decay would give 3.679, which the 0.01 tolerance tells apart.
    EXPECT_NEAR(body.velocity().x, 10.0f * std::pow(1.0f / (1.0f + kDt), 50.0f), 0.01f);
}

TEST(PhysicsWorld, FrozenAxesKeepTheirPositionAndRotation) {
    PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& body = s.makeBox("body", {0.0f, 2.0f, 0.0f});
    body.setConstraints(eng::FreezePositionX | eng::FreezeRotation);
    body.setVelocity({5.0f, 0.0f, 3.0f});
    // No step has run yet: the frozen component is already dropped when the velocity is set.
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f, 0.0f, 3.0f));
    body.addForce({100.0f, 0.0f, 0.0f});
    body.addTorque({0.0f, 50.0f, 50.0f});
    s.simulate(1.0);
    // Compared exactly, so even a tiny leak of the 100 N push into the frozen axis fails.
    EXPECT_EQ(body.transform().position().x, 0.0f);
    EXPECT_LT(body.transform().position().y, 1.0f) << "gravity still acts on the free axis";
    // The fall from 2 to 0.5 lasts about 0.55 s, which at 3 m/s carries the body some 1.6 m before
    // friction with the floor can slow it.
    EXPECT_GT(body.transform().position().z, 1.0f);
    EXPECT_NEAR(glm::angle(body.transform().rotation()), 0.0f, 1e-4f);

    body.setConstraints(eng::FreezeNone); // cleared in flight: the body is free again
    body.setVelocity({5.0f, 0.0f, 0.0f});
    // Five steps at 5 m/s cover 0.5 m when nothing slows the body; the bound of 0.3 allows for
    // friction.
    s.step(5);
    EXPECT_GT(body.transform().position().x, 0.3f);
}

struct CastCase {
    const char* name;
    glm::vec3 from, to;
    eng::QueryTriggers triggers;
    const char* expectedObject; // null: no hit
    // Measured from the start of the line. Not read when no hit is expected, since the test
    // returns before it.
    float expectedDistance;
};

void PrintTo(const CastCase& c, std::ostream* os) {
    *os << c.name;
}

class LineCasts : public ::testing::TestWithParam<CastCase> {};

TEST_P(LineCasts, HitOrMiss) {
    PhysicsScene s;
    s.makeFloor();
    // The targets stand 10 m apart along z, so each cast tries one of them. This zone reaches up
    // to y = 4, which a line from y = 10 meets after 6 m.
    s.makeTrigger("zone", {0.0f, 3.0f, 10.0f}, glm::vec3(2.0f));
    eng::Rigidbody& car = s.makeBox("car", {0.0f, 0.5f, 20.0f});
    car.setKinematic(true);
    // The roof has a collider but no body of its own, so it belongs to the car's compound, yet the
    // hit must name the roof. Its centre is at 0.5 + 1 = 1.5 and its top at 2, 8 m below a start
    // at y = 10.
    eng::GameObject& roof = s.scene().createObject("roof", &car.transform());
    roof.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    roof.addComponent<eng::BoxCollider>().setSize({1.0f, 1.0f, 1.0f});
    eng::Rigidbody& ghost = s.makeBox("ghost", {0.0f, 0.5f, 30.0f});
    ghost.setKinematic(true);
    // Turning off collision detection must also hide the body from line casts, as its case expects
    // no hit.
    ghost.setDetectCollisions(false);

    const CastCase& c = GetParam();
    const auto hit = s.physics.lineCast(c.from, c.to, c.triggers); // before any step: the scene is ready
    if (!c.expectedObject) {
        // The streamed message is evaluated only if the expectation fails, so the hit is
        // dereferenced only when there is one.
        EXPECT_FALSE(hit) << "hit " << hit->collider->gameObject().name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), c.expectedObject);
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3f);
    EXPECT_NEAR(glm::length(hit->point - c.from), hit->distance, 1e-4f);
    // A dot product of 1 needs a unit normal pointing straight back along the line. That holds
    // because each case with a hit meets a box face at a right angle; a slanted cast added to the
    // table would fail here.
    EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.from - c.to)), 1.0f, 1e-3f) << "faces the caster";
}

// SideOfTheBody runs from x = -5 to the car's face at -0.5, hence 4.5. StopsShortOfTheFloor ends
// half a metre above the ground. ZeroLength has no direction to normalise and counts as a miss.
INSTANTIATE_TEST_SUITE_P(
    Physics, LineCasts,
    ::testing::Values(
        CastCase{"FloorFromAbove", {1, 5, 1}, {1, -5, 1}, eng::QueryTriggers::Ignore, "floor", 5.0f},
        CastCase{"StopsShortOfTheFloor", {1, 5, 1}, {1, 0.5f, 1}, eng::QueryTriggers::Ignore, nullptr, 0},
        CastCase{"TriggerIgnored", {0, 10, 10}, {0, -1, 10}, eng::QueryTriggers::Ignore, "floor", 10},
        CastCase{"TriggerWhenAsked", {0, 10, 10}, {0, -1, 10}, eng::QueryTriggers::Collide, "zone", 6},
        CastCase{"CompoundChildIsNamed", {0, 10, 20}, {0, -1, 20}, eng::QueryTriggers::Ignore, "roof", 8},
        CastCase{"SideOfTheBody", {-5, 0.5f, 20}, {5, 0.5f, 20}, eng::QueryTriggers::Ignore, "car", 4.5f},
        CastCase{"BodyThatDetectsNothingIsMissed",
                 {0, 0.5f, 25},
                 {0, 0.5f, 35},
                 eng::QueryTriggers::Ignore,
                 nullptr,
                 0},
        CastCase{"ZeroLength", {1, 5, 1}, {1, 5, 1}, eng::QueryTriggers::Ignore, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, NonFiniteLineCastIsRefusedWithALogLine) {
    PhysicsScene s;
    s.makeFloor();
    eng::log::Capture log;
    // A refused cast gives an empty result, the same as a miss, so the log line is what tells the
    // two apart.
    EXPECT_FALSE(s.physics.lineCast({0, NAN, 0}, {0, -5, 0}));
    EXPECT_TRUE(log.contains("non-finite"));
}

struct PoisonCase {
    const char* name;
    // A function rather than a value, because each case spoils the body through a different
    // setter.
    std::function<void(eng::Rigidbody&)> poison;
};

void PrintTo(const PoisonCase& c, std::ostream* os) {
    *os << c.name;
}

class NonFiniteInput : public ::testing::TestWithParam<PoisonCase> {};

TEST_P(NonFiniteInput, IsIgnoredWithALogLineAndTheWorldGoesOn) {
    PhysicsScene s;
    s.makeFloor();
    // Same height and same settings as the victim, 6 m to the side so that the two never meet. It
    // shows what the victim should have done without the bad input.
    eng::Rigidbody& twin = s.makeBox("twin", {-3.0f, 4.0f, 0.0f});
    eng::Rigidbody& victim = s.makeBox("victim", {3.0f, 4.0f, 0.0f});
    // Added for every case because the ConstantForce one looks it up and uses it unchecked. With
    // no force set it leaves the fall alone.
    victim.gameObject().addComponent<eng::ConstantForce>();
    // Both boxes are falling at about 1 m/s when the bad value arrives, so a refusal that also
    // wiped the existing motion would part the victim from its twin.
    s.step(5);
    // Starts after the setup, so the count below covers the bad call and the steps after it.
    eng::log::Capture log;
    GetParam().poison(victim);
    s.simulate(2.0);
    // A hundred steps follow the bad call. A value that was stored and rejected again on each of
    // them would be counted many times.
    EXPECT_EQ(log.count("non-finite"), 1u) << "the refusal is reported, once";
    const glm::vec3 p = victim.transform().position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.y, twin.transform().position().y, 1e-4f) << "it fell like its untouched twin";
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    EXPECT_TRUE(victim.isSleeping() == twin.isSleeping());
}

// At namespace scope, so the lambdas in the table can use them without capturing anything.
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Physics, NonFiniteInput,
    ::testing::Values(
        PoisonCase{"Velocity",
                   [](eng::Rigidbody& b) {
                       b.setVelocity({kNan, 0, 0});
                   }},
        PoisonCase{"AngularVelocity",
                   [](eng::Rigidbody& b) {
                       b.setAngularVelocity({0, kInf, 0});
                   }},
        PoisonCase{"Force",
                   [](eng::Rigidbody& b) {
                       b.addForce({0, kInf, 0});
                   }},
        PoisonCase{"Impulse",
                   [](eng::Rigidbody& b) {
                       b.addForce({kNan, 0, 0}, eng::ForceMode::Impulse);
                   }},
        PoisonCase{"RelativeForce",
                   [](eng::Rigidbody& b) {
                       b.addRelativeForce({0, 0, -kInf});
                   }},
        PoisonCase{"Torque",
                   [](eng::Rigidbody& b) {
                       b.addTorque({kNan, kNan, kNan});
                   }},
        PoisonCase{"ConstantForce",
                   [](eng::Rigidbody& b) {
                       b.gameObject().getComponent<eng::ConstantForce>()->setRelativeForce({0, 0, kNan});
                   }},
        PoisonCase{"TransformMovedToNaN",
                   [](eng::Rigidbody& b) {
                       // Only x is bad, but the position has to be dropped as a whole. The checks
                       // read the transform, so it too must return to finite values, with x back
                       // at 3.
                       b.transform().setPosition({kNan, 0, 0});
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

struct WakeCase {
    const char* name;
    // Takes the scene as well as the box, because some cases leave the box alone and change what
    // lies under it.
    std::function<void(PhysicsScene&, eng::Rigidbody&)> act;
};

void PrintTo(const WakeCase& c, std::ostream* os) {
    *os << c.name;
}

class WakingUp : public ::testing::TestWithParam<WakeCase> {};

TEST_P(WakingUp, SleepingBoxMovesAgain) {
    PhysicsScene s;
    s.makeFloor(0.0f);
    eng::GameObject& shelf = s.scene().createObject("shelf");
    // The shelf's top is at 1.75 + 0.25 = 2, so the box comes to rest with its centre at 2.5, well
    // above the floor and with room to fall.
    shelf.transform().setPosition({0.0f, 1.75f, 0.0f});
    shelf.addComponent<eng::BoxCollider>().setSize({4.0f, 0.5f, 4.0f});
    eng::Rigidbody& box = s.makeBox("box", {0.0f, 2.6f, 0.0f});
    s.simulate(3.5);
    // An assertion that stops the test: if the box were still awake, moving it would say nothing
    // about waking.
    ASSERT_TRUE(box.isSleeping());
    const glm::vec3 before = box.transform().position();
    GetParam().act(s, box);
    s.simulate(0.5);
    // A distance rather than a height, since the cases send the box up, sideways or down.
    EXPECT_GT(glm::length(box.transform().position() - before), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, WakingUp,
    ::testing::Values(
        WakeCase{"Force",
                 [](PhysicsScene&, eng::Rigidbody& b) {
                     // A force acts for one step. On 1 kg, 300 N for 0.02 s gives 6 m/s, enough to
                     // lift the box clear of the shelf.
                     b.addForce({0, 300, 0});
                 }},
        WakeCase{"Velocity",
                 [](PhysicsScene&, eng::Rigidbody& b) {
                     // The check half a second later still finds the box in the air: 3 * 0.5 minus
                     // 1.23 m of fall leaves it about 0.27 m up. Much later it would be back where
                     // it started.
                     b.setVelocity({0, 3, 0});
                 }},
        WakeCase{"ConstantForce",
                 [](PhysicsScene&, eng::Rigidbody& b) {
                     // Sideways, so the push must overcome friction with the shelf as well as wake
                     // the box.
                     b.gameObject().addComponent<eng::ConstantForce>().setForce({20, 0, 0});
                 }},
        WakeCase{"ShelfSwitchedOff",
                 [](PhysicsScene& s, eng::Rigidbody&) {
                     // Nothing touches the box itself here; losing its support has to be enough to
                     // wake it.
                     s.scene().findObject("shelf")->getComponent<eng::BoxCollider>()->setEnabled(false);
                 }},
        WakeCase{"ShelfDestroyed",
                 [](PhysicsScene& s, eng::Rigidbody&) { s.scene().destroy(*s.scene().findObject("shelf")); }},
        WakeCase{"ColliderSwitchedOnUnderIt",
                 [](PhysicsScene& s, eng::Rigidbody&) {
                     eng::GameObject& spike = s.scene().createObject("spike");
                     // The sphere reaches up to 2.5 while the underside of the box is at 2, so it
                     // appears half a metre inside the box and must push it out.
                     spike.transform().setPosition({0.0f, 2.0f, 0.0f});
                     spike.addComponent<eng::SphereCollider>().setRadius(0.5f);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, BodyRemovedLeavesItsCollidersAsStaticOnes) {
    PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& base = s.makeBox("base", {0.0f, 0.5f, 0.0f});
    s.step();
    // The box collider stays on the object and, with no body to belong to, has to go on as part of
    // the static world.
    s.scene().destroy(base); // the component only
    eng::Rigidbody& top = s.makeBox("top", {0.0f, 2.0f, 0.0f});
    s.simulate(2.0);
    // The left-over box has its top at y = 1, so a unit box resting on it is centred at 1.5. On
    // the bare floor it would end at 0.5.
    EXPECT_NEAR(top.transform().position().y, 1.5f, 0.03f) << "it landed on the left-over collider";
    // The floor and the collider left behind by the base.
    EXPECT_EQ(s.physics.stats().staticColliders, 2u);
}

TEST(PhysicsWorld, NestedDynamicBodiesWriteParentsBeforeChildren) {
    PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& pelvis = s.makeBox("pelvis", {0.0f, 3.0f, 0.0f}, 0.5f);
    eng::Rigidbody& leg = s.makeBox("leg", {2.0f, 5.0f, 0.0f}, 0.5f, 1.0f, &pelvis.transform());
    leg.setVelocity({0.0f, 0.0f, 3.0f});
    // Created after the child, so a write in creation order would place the child first.
    eng::GameObject& pelvisObject = pelvis.gameObject();
    // Removes the component but keeps the object, its collider and the leg below it. The body
    // added again further down is then younger than the leg's.
    s.scene().destroy(pelvis);
    s.step();
    eng::Rigidbody& pelvis2 = pelvisObject.addComponent<eng::Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        s.step();
        // If the leg's transform were written first, writing the pelvis afterwards would drag it
        // along, and it would end up off its body by however far the pelvis moved in that step.
        ASSERT_NEAR(glm::length(leg.transform().position() - leg.position()), 0.0f, 1e-4f) << "step " << i;
        ASSERT_NEAR(glm::length(pelvis2.transform().position() - pelvis2.position()), 0.0f, 1e-4f);
    }
    // The leg started with 3 m/s along z, so this shows it kept its own motion and was not simply
    // held to its parent.
    EXPECT_GT(leg.transform().position().z, 1.0f);
}

TEST(PhysicsWorld, JointKeepsALimbOnItsPivotAndInsideItsCone) {
    PhysicsScene s;
    eng::GameObject& limb = s.scene().createObject("limb");
    limb.transform().setPosition({0.5f, 5.0f, 0.0f});
    limb.addComponent<eng::BoxCollider>().setSize({1.0f, 0.2f, 0.2f});
    // No connected body is set on the joint below, so the pivot is held at a fixed point in the
    // world. There is no floor to stop the limb either.
    limb.addComponent<eng::Rigidbody>();
    auto& joint = limb.addComponent<eng::ConeTwistJoint>();
    joint.setAnchor({-0.5f, 0.0f, 0.0f}); // the pivot at (0, 5, 0), at the limb's end
    joint.setAxes({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    joint.setLimits(45.0f, 45.0f, 10.0f);
    float lowest = 5.0f;
    for (int i = 0; i < 150; ++i) {
        s.step();
        const glm::vec3 end = limb.transform().transformPoint({0.5f, 0.0f, 0.0f});
        const glm::vec3 pivot = limb.transform().transformPoint({-0.5f, 0.0f, 0.0f});
        // Checked on each step, because a joint that gives way and recovers would look fine at the
        // end.
        ASSERT_NEAR(glm::length(pivot - glm::vec3(0.0f, 5.0f, 0.0f)), 0.0f, 0.05f) << "step " << i;
        // Keeps the lowest point of the whole swing, as the limb may bounce back from the limit
        // before the loop ends.
        lowest = std::min(lowest, end.y);
    }
    // Free, it would hang straight down to y = 4; the 45 degree cone stops it near 5 - sin(45).
    EXPECT_GT(lowest, 5.0f - std::sin(glm::radians(45.0f)) - 0.08f);
    // Together with the bound above, the free end must get down to somewhere between about 4.21
    // and 4.5.
    EXPECT_LT(lowest, 4.5f) << "it did swing";
}

TEST(PhysicsWorld, JointBetweenBodiesCarriesTheOtherAndGoesInertWhenOneIsDestroyed) {
    PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& torso = s.makeBox("torso", {0.0f, 4.0f, 0.0f}, 0.5f);
    torso.setKinematic(true);
    eng::Rigidbody& arm = s.makeBox("arm", {0.6f, 4.0f, 0.0f}, 0.3f, 0.3f);
    auto& joint = arm.gameObject().addComponent<eng::ConeTwistJoint>();
    joint.setConnectedBody(&torso);
    // Puts the pivot at x = 0.3, in the gap between the torso's side at 0.25 and the arm's end at
    // 0.45. The boxes do not touch, so the joint does the carrying.
    joint.setAnchor({-0.3f, 0.0f, 0.0f});
    joint.setLimits(20.0f, 20.0f, 10.0f);
    for (int i = 0; i < 50; ++i) {
        // Fifty moves add up to 2 m along z, far more than the 0.1 m by which the arm may lag.
        torso.transform().translate({0.0f, 0.0f, 0.04f});
        s.step();
    }
    EXPECT_NEAR(arm.transform().position().z, torso.transform().position().z, 0.1f) << "the arm was carried";
    EXPECT_GT(arm.transform().position().y, 3.5f);

    // Destroys the object at the other end while the joint stays on the arm. The joint must then
    // stop holding, rather than keep the arm at the torso's last place.
    s.scene().destroy(torso.gameObject());
    s.simulate(2.0);
    EXPECT_NEAR(arm.transform().position().y, 0.15f, 0.05f) << "let go, it falls to the floor";
}

// A scripted run with stacking, a push, a trigger and a joint; the same script must give the same
// bits and the same callbacks every time.
std::string scriptedRun() {
    // A fresh scene per call, so the second run starts from the same state as the first.
    PhysicsScene s;
    s.makeFloor();
    s.listen(s.makeTrigger("gate", {0.0f, 1.0f, 6.0f}, {4.0f, 2.0f, 1.0f}), "gate");
    std::vector<eng::Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        // Four rows of three: box 7 is in column 1, row 2, at x = 0.3 and y = 0.5 + 2.1 = 2.6.
        // Unit boxes 0.3 apart overlap, so the solver also has to push them away from each other.
        eng::Rigidbody& b =
            s.makeBox("b" + std::to_string(i), {0.3f * (i % 3), 0.5f + 1.05f * (i / 3), 0.0f});
        s.listen(b.gameObject(), b.gameObject().name());
        bodies.push_back(&b);
    }
    eng::GameObject& ballObject = s.scene().createObject("ball");
    ballObject.transform().setPosition({0.0f, 0.6f, -6.0f});
    ballObject.addComponent<eng::SphereCollider>().setRadius(0.6f);
    eng::Rigidbody& ball = ballObject.addComponent<eng::Rigidbody>();
    ball.setMass(8.0f);
    bodies.push_back(&ball);
    s.listen(ballObject, "ball");
    s.simulate(0.5);
    // On 8 kg this gives 12.5 m/s along +z, sending the ball from z = -6 through the boxes at 0
    // and on to the gate at 6.
    ball.addForce({0.0f, 0.0f, 100.0f}, eng::ForceMode::Impulse);
    s.simulate(4.0);

    std::string state;
    for (eng::Rigidbody* b : bodies) {
        const glm::vec3 p = b->transform().position();
        const glm::quat q = b->transform().rotation();
        const glm::vec3 v = b->velocity();
        const float values[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z};
        // Writes the raw bits of each float. Rounded decimals would hide a difference in the last
        // place, which is just what this run has to catch.
        for (float f : values)
            state += std::to_string(std::bit_cast<std::uint32_t>(f)) + ",";
    }
    // Appended in the order the callbacks were recorded, so the same callbacks in a different
    // order also count as a difference.
    for (const std::string& e : s.journal.entries)
        state += e + ";";
    return state;
}

TEST(PhysicsWorld, ScriptedRunIsDeterministicAndPinned) {
    const std::string first = scriptedRun();
    EXPECT_NE(first.find("gate.enter(ball)"), std::string::npos) << "the run must exercise the callbacks";
    EXPECT_NE(first.find("ball.hit(b"), std::string::npos);
    EXPECT_EQ(first, scriptedRun());
    // Two runs in one process agree even when the physics has changed for both; the recorded hash
    // catches that. A deliberate change to the simulation or to this script needs a new value.
    test::expectPinned("physics.scripted_run", test::fnv1a(first), 0xd801464d093ce3a8ull);
}

} // namespace

namespace {

TEST(PhysicsWorld, SettingTheBodysPositionMovesItAtOnce) {
    test::PhysicsScene s;
    eng::Rigidbody& box = s.makeBox("box", {0.0f, 5.0f, 0.0f});
    s.step();
    box.setPosition({3.0f, 1.0f, 0.0f});
    EXPECT_EQ(box.position(), glm::vec3(3.0f, 1.0f, 0.0f));
    // No step runs after the move, so the collision shape has to be in its new place already when
    // the line is cast.
    const auto hit = s.physics.lineCast({3.0f, 4.0f, 0.0f}, {3.0f, -4.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->attachedRigidbody(), &box);
}

TEST(PhysicsWorld, AWorldMadeLaterTakesInTheSceneAndOneGoneFirstLeavesItIntact) {
    eng::Engine engine;
    // Held by pointer so that the test can end the world while the engine and its scene live on,
    // then make a second one.
    auto physics = std::make_unique<eng::PhysicsWorld>(engine);
    eng::GameObject& floor = engine.scene().createObject("floor");
    floor.transform().setPosition({0.0f, -0.5f, 0.0f});
    floor.addComponent<eng::BoxCollider>().setSize({20.0f, 1.0f, 20.0f});
    eng::GameObject& box = engine.scene().createObject("box");
    box.transform().setPosition({0.0f, 3.0f, 0.0f});
    box.addComponent<eng::BoxCollider>();
    eng::Rigidbody& body = box.addComponent<eng::Rigidbody>();
    engine.runFrame(0.02);
    physics.reset(); // the physics goes, the scene stays: nothing moves, nothing breaks
    // Read after the world has gone, so the small fall during the one simulated frame does not
    // matter. From here on the height must not change at all.
    const float y = box.transform().position().y;
    for (int i = 0; i < 10; ++i)
        engine.runFrame(0.02);
    EXPECT_EQ(box.transform().position().y, y);
    // The collider goes and is replaced while no world is there to be told. The next world can
    // learn of it only by reading the scene as it finds it.
    engine.scene().destroy(*floor.getComponent<eng::BoxCollider>()); // changed while there is no world
    engine.runFrame(0.02);
    floor.addComponent<eng::BoxCollider>().setSize({20.0f, 1.0f, 20.0f});

    physics = std::make_unique<eng::PhysicsWorld>(engine); // takes in what is there
    // Three seconds for a fall of 2.5 m that takes about 0.7 s, which leaves the rest for
    // settling.
    for (int i = 0; i < 150; ++i)
        engine.runFrame(0.02);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 0.01f);
}

} // namespace

namespace {

struct ShapeCase {
    const char* name;
    std::function<void(eng::GameObject&)> build;
    float restingY;          // height of the object's origin once it lies still on the floor
    glm::vec3 axis{0, 1, 0}; // the shape's own axis, which must keep standing or lying
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, RestOnTheFloorAtTheirSize) {
    test::PhysicsScene s;
    s.makeFloor();
    eng::GameObject& object = s.scene().createObject("shape");
    object.transform().setPosition({0.0f, 3.0f, 0.0f});
    GetParam().build(object);
    object.addComponent<eng::Rigidbody>();
    s.simulate(3.0);
    EXPECT_NEAR(object.transform().position().y, GetParam().restingY, 0.02f);
    // The cosine of the angle between the shape's axis and straight up. Above 0.999 means within
    // about 2.6 degrees and the right way up; near 0 means level. Rolling about its own axis does
    // not change it, so a lying shape may roll.
    const float upness = glm::dot(object.transform().transformDirection(GetParam().axis), glm::vec3(0, 1, 0));
    if (GetParam().axis.y != 0.0f)
        EXPECT_GT(upness, 0.999f) << "it stays standing";
    else
        EXPECT_NEAR(upness, 0.0f, 0.01f) << "it stays lying";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Shapes,
    ::testing::Values(
        ShapeCase{"TallBox",
                  [](eng::GameObject& o) {
                      o.addComponent<eng::BoxCollider>().setSize({1, 2, 1});
                  },
                  1.0f},
        ShapeCase{"BoxScaledByItsObject",
                  [](eng::GameObject& o) {
                      // The box keeps its default unit size, so the object's scale of 3 alone
                      // makes it 3 high and puts its centre at 1.5.
                      o.transform().setLocalScale({2, 3, 2});
                      o.addComponent<eng::BoxCollider>();
                  },
                  1.5f},
        ShapeCase{"BoxOffCentre",
                  [](eng::GameObject& o) {
                      auto& box = o.addComponent<eng::BoxCollider>();
                      // The box is centred 1 above the origin and its underside is at +0.5, so the
                      // origin itself comes to rest half a metre below the floor's surface.
                      box.setCenter({0, 1, 0});
                  },
                  -0.5f},
        ShapeCase{"Sphere", [](eng::GameObject& o) { o.addComponent<eng::SphereCollider>().setRadius(0.4f); },
                  0.4f},
        ShapeCase{"CapsuleStanding",
                  [](eng::GameObject& o) {
                      auto& c = o.addComponent<eng::CapsuleCollider>();
                      c.setRadius(0.3f);
                      // The height includes the round caps: the capsule rests at 2 / 2 = 1.0. Were
                      // the caps added on top, it would rest at 1.3.
                      c.setHeight(2.0f);
                  },
                  1.0f},
        ShapeCase{"CapsuleLyingAlongX",
                  [](eng::GameObject& o) {
                      auto& c = o.addComponent<eng::CapsuleCollider>();
                      c.setRadius(0.3f);
                      c.setHeight(2.0f);
                      // Lying down, the radius sets the resting height and the length no longer
                      // matters.
                      c.setDirection(eng::Axis::X);
                  },
                  0.3f,
                  {1, 0, 0}},
        ShapeCase{"CylinderStanding",
                  [](eng::GameObject& o) {
                      auto& c = o.addComponent<eng::CylinderCollider>();
                      c.setRadius(0.5f);
                      c.setHeight(1.2f);
                  },
                  0.6f},
        ShapeCase{"CylinderLyingAlongZ",
                  [](eng::GameObject& o) {
                      auto& c = o.addComponent<eng::CylinderCollider>();
                      c.setRadius(0.5f);
                      c.setHeight(1.2f);
                      // As with the lying capsule, the height is the radius, 0.5. The axis given
                      // with this case is z, to match the direction set here.
                      c.setDirection(eng::Axis::Z);
                  },
                  0.5f,
                  {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(PhysicsWorld, SleepingStackFallsWhenTheBoxBelowIsDestroyed) {
    test::PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& bottom = s.makeBox("bottom", {0.0f, 0.5f, 0.0f});
    eng::Rigidbody& top = s.makeBox("top", {0.0f, 1.5f, 0.0f});
    s.simulate(3.0);
    // Both boxes must be asleep on contact alone before the lower one goes, or the fall would not
    // show that its removal wakes the upper one.
    ASSERT_TRUE(top.isSleeping());
    s.scene().destroy(bottom.gameObject());
    s.simulate(1.0);
    EXPECT_NEAR(top.transform().position().y, 0.5f, 0.02f);
}

TEST(PhysicsWorld, CompoundLosingPartsInOneFrameStaysWhole) {
    test::PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& car = s.makeBox("car", {0.0f, 2.0f, 0.0f});
    std::vector<eng::GameObject*> parts;
    for (int i = 0; i < 3; ++i) {
        eng::GameObject& part = s.scene().createObject("part" + std::to_string(i), &car.transform());
        // The parts hang 1 m below the car's centre at x = -1, 0 and 1. They have no bodies of
        // their own, so all of them belong to the car's.
        part.transform().setLocalPosition({static_cast<float>(i) - 1.0f, -1.0f, 0.0f});
        part.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.4f));
        parts.push_back(&part);
    }
    s.step();
    // One part switched off, another destroyed, then the whole body in the same frame.
    parts[0]->getComponent<eng::BoxCollider>()->setEnabled(false);
    // Both losses are pending when the next step runs, so the body's shape has to cope with two
    // parts going at once.
    s.scene().destroy(*parts[1]);
    s.step();
    EXPECT_EQ(s.physics.stats().bodies, 1u);
    s.scene().destroy(car.gameObject());
    s.step();
    EXPECT_EQ(s.physics.stats().bodies, 0u);
    // Destroying the car's object takes its children with it, so no part may stay behind as a
    // static collider, unlike when just the body component is removed.
    EXPECT_EQ(s.physics.stats().staticColliders, 1u) << "only the floor is left";
    // There is nothing left to measure; these steps pass if the world no longer reaches for
    // anything that was destroyed.
    s.step(5);
}

} // namespace

namespace {

TEST(PhysicsWorld, GravityIsSwitchedPerBodyAndSetForTheWorld) {
    test::PhysicsScene s;
    eng::Rigidbody& floater = s.makeBox("floater", {0.0f, 10.0f, 0.0f});
    floater.setUseGravity(false);
    eng::Rigidbody& faller = s.makeBox("faller", {5.0f, 10.0f, 0.0f});
    s.simulate(1.0);
    // Compared exactly: a body without gravity and with nothing touching it must not drift at all.
    EXPECT_EQ(floater.transform().position().y, 10.0f);
    // Fifty steps of 9.81 * 0.02 add up to 9.81 m/s, which holds because no drag is set and there
    // is no floor to meet.
    EXPECT_NEAR(faller.velocity().y, -9.81f, 1e-3f);

    s.physics.setGravity({0.0f, -2.0f, 0.0f});
    EXPECT_EQ(s.physics.gravity(), glm::vec3(0.0f, -2.0f, 0.0f));
    // Clears the speed from the first second, so the next check sees the new gravity alone.
    faller.setVelocity({0.0f, 0.0f, 0.0f});
    s.simulate(1.0);
    EXPECT_NEAR(faller.velocity().y, -2.0f, 1e-3f);
    EXPECT_EQ(floater.transform().position().y, 10.0f) << "a new world gravity leaves it alone";

    // The floater has hung still for two seconds. Should it have gone to sleep, switching gravity
    // on must also wake it.
    floater.setUseGravity(true);
    s.simulate(1.0);
    EXPECT_NEAR(floater.velocity().y, -2.0f, 1e-3f);
}

} // namespace

namespace {

TEST(PhysicsWorld, KinematicBodyLetGoKeepsTheVelocityItWasCarriedWith) {
    test::PhysicsScene s;
    s.physics.setGravity({0.0f, 0.0f, 0.0f});
    eng::GameObject& car = s.scene().createObject("car");
    eng::Rigidbody& booster = s.makeBox("booster", {1.0f, 0.0f, 0.0f}, 0.3f, 1.0f, &car.transform());
    booster.setKinematic(true);
    for (int i = 0; i < 10; ++i) {
        car.transform().translate({0.0f, 0.0f, 0.2f}); // 10 m/s
        s.step();
    }
    // Taken off the car with its world position kept, before the body is let go, so it starts from
    // where it was carried.
    booster.transform().setParent(nullptr, true);
    booster.setKinematic(false);
    s.simulate(0.5);
    // No velocity was ever set on the booster; the 10 m/s has to come from how it was moved, 0.2 m
    // in each step of 0.02 s.
    EXPECT_NEAR(booster.velocity().z, 10.0f, 0.01f);
    // Ten moves of 0.2 m bring it to z = 2, and half a second at 10 m/s adds 5. The tolerance is a
    // little more than the 0.2 m covered in one step.
    EXPECT_NEAR(booster.transform().position().z, 2.0f + 5.0f, 0.25f);
}

} // namespace
