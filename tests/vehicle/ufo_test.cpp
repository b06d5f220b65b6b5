/*
 * Drives one vehicle through the stages of its run in a small physics scene and checks what each
 * stage changes: docking, the run-up, the jump, the landing and the throwing of the driver. A test
 * calls build(), runs at least one frame and then moves the vehicle on with StartAcceleration and
 * SetFly or SetJump, because the same land contact has different effects in the run-up and in
 * flight. Speeds are written straight to the rigid body, and a landing is made by moving that body
 * into the land trigger. The sound manager, the game parameters and the booster switch are
 * prepared before build().
 */
#include "vehicle/ufo.h"

#include "audio/sound_manager.h"
#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/globals.h"
#include "support/small_vehicle.h"
#include "support/temp_dir.h"
#include "vehicle/car_body.h"
#include "vehicle/npc_player_animator.h"
#include "vehicle/particle_list.h"
#include "vehicle/ragdoll_handler.h"
#include "vehicle/ufo_booster.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using game::enum_UfoState;

// Compares each axis on its own with an absolute tolerance. A failure is reported at these lines
// and not at the caller, which is why tests with several comparisons name them with SCOPED_TRACE.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Zero for equal rotations. The absolute value is needed because q and -q are the same rotation.
// For an angle t between the two the result is 1 - cos(t/2): 40 degrees gives about 0.06, while
// the limits 1e-3 and 1e-5 used below stand for about 5 and 0.5 degrees.
float rotationGap(const glm::quat& a, const glm::quat& b) {
    return 1.0f - std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
}

// A vehicle without gravity floating above a thin "Land" trigger, so velocities stay exact and a
// landing is a teleport into the trigger. It carries a car body turned 40 degrees off straight, a
// one-limb driver, two docking points and a booster template with one exhaust emitter. Frames are
// 0.02 seconds, each with exactly one physics step.
class UfoWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;
    // Declared before the engine so that the directory outlives it: members are destroyed in
    // reverse order.
    test::TempDir dir;
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};

    // The pointers below are null until build() fills them, and they refer to objects that live in
    // the scene.
    game::Ufo* ufo = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::ConstantForce* force = nullptr;
    eng::CapsuleCollider* runUpCollider = nullptr;
    eng::BoxCollider* flightCollider = nullptr;
    game::CarBody* carBody = nullptr;
    eng::GameObject* driver = nullptr;
    eng::Rigidbody* pelvis = nullptr;
    eng::GameObject* land = nullptr;
    // Read by build(), so a test has to change it before that call.
    bool withBoosters = true;

    // The trigger reaches up to y = 0.2, so kOnLand puts the vehicle's origin on its top face and
    // kAboveLand leaves 4.8 units of air. Both lie at z = -20, short of the start point at -13.
    static constexpr glm::vec3 kAboveLand{0.0f, 5.0f, -20.0f};
    static constexpr glm::vec3 kOnLand{0.0f, 0.2f, -20.0f};

    UfoWorld() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
    }
    // The destructor body runs before the members go, so the globals are reset while the engine
    // and its scene still exist.
    ~UfoWorld() override { game::resetGlobalsForTest(); }

    eng::Scene& scene() { return engine.scene(); }

    void build() {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& ground = scene().createObject("Land");
        ground.setTag(game::tag::kLand);
        ground.transform().setPosition({0.0f, 0.0f, 0.0f});
        auto& trigger = ground.addComponent<eng::BoxCollider>();
        // Centred on the origin, this covers x from -10 to 10, y from -0.2 to 0.2 and z from -100
        // to 100, so moves along z stay over the land.
        trigger.setSize({20.0f, 0.4f, 200.0f});
        trigger.setTrigger(true);
        land = &ground;

        const test::SmallVehicle v = test::buildSmallVehicle(scene(), kAboveLand, withBoosters, 40.0f);
        ufo = v.ufo;
        body = v.body;
        force = v.force;
        runUpCollider = v.runUpCollider;
        flightCollider = v.flightCollider;
        carBody = v.carBody;
        driver = v.driver;
        pelvis = v.pelvis;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    // Places the vehicle in (or out of) the land trigger; the contact is seen after the next step.
    void moveTo(const glm::vec3& at) {
        // Only the position changes. The body keeps its velocity and drifts on during the two
        // frames, 0.4 units at a speed of 10.
        body->setPosition(at);
        frames(2);
    }

    // A sound manager whose effect channel plays a long landing clip, so a restart shows as a
    // channel time that went back.
    eng::AudioSource& soundManager() {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& o = scene().createObject("SoundManager");
        auto& channel = o.addComponent<eng::AudioSource>();
        auto& manager = o.addComponent<game::SoundManager>();
        manager.a_SfxSound = &channel;
        // The table is just long enough for UFO_LAND to be a valid index; the slots before it stay
        // empty.
        manager.SoundClip.resize(static_cast<std::size_t>(game::enumSoundType::UFO_LAND) + 1);
        manager.SoundClip[static_cast<std::size_t>(game::enumSoundType::UFO_LAND)] =
            std::make_shared<const eng::AudioClip>(
                "land", 1, std::vector<std::int16_t>(5 * eng::AudioClip::kSampleRate, 0));
        return channel;
    }

    // Accepts a null booster and returns null for it, so a failed docking shows up in the caller's
    // ASSERT instead of a crash.
    game::ParticleList* exhaust(eng::GameObject* boosterObject) {
        return boosterObject ? boosterObject->getComponent<game::ParticleList>() : nullptr;
    }
};

TEST_F(UfoWorld, TakesItsOwnBodyAndForceAndDocksBothBoostersBeforeTheFirstFrame) {
    build();
    frames(1);
    EXPECT_EQ(ufo->m_UfoRigidbody, body);
    EXPECT_EQ(ufo->m_ConstForce, force);
    ASSERT_TRUE(ufo->m_LeftBooster);
    ASSERT_TRUE(ufo->m_RightBooster);
    EXPECT_TRUE(ufo->b_BoostDock);
    EXPECT_EQ(ufo->m_LeftBooster->transform().parent(), ufo->t_LeftBooster);
    EXPECT_EQ(ufo->m_RightBooster->transform().parent(), ufo->t_RightBooster);
    // The docking points sit 1.5 units to either side of the vehicle, which has not moved during
    // the one frame.
    expectNear(ufo->m_LeftBooster->transform().position(), kAboveLand + glm::vec3(-1.5f, 0.0f, 0.0f));
    expectNear(ufo->m_RightBooster->transform().position(), kAboveLand + glm::vec3(1.5f, 0.0f, 0.0f));
}

TEST_F(UfoWorld, WithoutATemplateThereAreNoBoostersAndTheGaugeIsLeftAlone) {
    withBoosters = false;
    game::GameParameter* state = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        state = &scene().createObject("GameParameter").addComponent<game::GameParameter>();
    }
    build();
    frames(1);
    ASSERT_EQ(game::GameParameter::instace, state);
    // Written after the first frame, when docking would already have filled the gauge; the next
    // frame shows that nothing writes to it later either.
    state->fBoost = 0.25f;
    frames(1);
    EXPECT_FALSE(ufo->b_BoostDock);
    EXPECT_FALSE(ufo->m_LeftBooster);
    EXPECT_FLOAT_EQ(state->fBoost, 0.25f);
    ufo->SetBoosterFx(true);
    EXPECT_FALSE(ufo->b_BoosterWork) << "no docked boosters, no exhaust";
}

TEST_F(UfoWorld, DockingFillsTheBoostGauge) {
    game::GameParameter* state = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        state = &scene().createObject("GameParameter").addComponent<game::GameParameter>();
        // Starts empty, so the full gauge below can only come from the docking.
        state->fBoost = 0.0f;
    }
    build();
    frames(1);
    EXPECT_FLOAT_EQ(state->fBoost, 1.0f);
}

struct StartPointCase {
    const char* name;
    float z;
    bool passed;
};

class UfoStartPoint : public UfoWorld, public ::testing::WithParamInterface<StartPointCase> {};

// The limit is strict: -13 itself does not count, and -12.99 does. The run-up is started first
// because the start point is not watched before it.
TEST_P(UfoStartPoint, IsPassedOnlyBeyondMinusThirteen) {
    build();
    frames(1);
    ufo->StartAcceleration();
    moveTo({0.0f, 5.0f, GetParam().z});
    EXPECT_EQ(ufo->b_StartPoint, GetParam().passed);
}

INSTANTIATE_TEST_SUITE_P(Cases, UfoStartPoint,
                         ::testing::Values(StartPointCase{"below", -13.5f, false},
                                           StartPointCase{"exactly_minus_13", -13.0f, false},
                                           StartPointCase{"minus_12_99", -12.99f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UfoWorld, StartPointIsNotWatchedBeforeTheRunUpAndNeverCleared) {
    build();
    frames(1);
    // z = 0 is well past -13, so only the missing run-up keeps the flag down. The vehicle then
    // stays there, and one frame after StartAcceleration is enough to set it.
    moveTo({0.0f, 5.0f, 0.0f});
    EXPECT_FALSE(ufo->b_StartPoint) << "waiting at the start does nothing per frame";
    ufo->StartAcceleration();
    frames(1);
    ASSERT_TRUE(ufo->b_StartPoint);
    moveTo({0.0f, 5.0f, -30.0f});
    EXPECT_TRUE(ufo->b_StartPoint);
}

// f_UfoEventTime is a fraction and not seconds: it grows by half the frame time, 0.01 a frame, so
// 50 frames give 0.5 and 100 give 1.0. It stays at 1 once the alignment is over.
TEST_F(UfoWorld, StartAlignmentTakesTwoSecondsThenTheBodyFollowsTheVelocity) {
    build();
    frames(1);
    const glm::quat start = carBody->transform().rotation();
    ufo->StartAcceleration();
    EXPECT_EQ(ufo->en_UfoState, enum_UfoState::UFO_ACCELERATION);
    EXPECT_EQ(carBody->state(), game::CarBody::enum_CarBodyState::CAR_BODY_START);
    body->setVelocity({3.0f, 0.0f, 4.0f});

    frames(50); // one second: halfway
    EXPECT_NEAR(ufo->f_UfoEventTime, 0.5f, 1e-4f);
    EXPECT_TRUE(ufo->b_StartBodyAlign);
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    // Halfway, the body must have left its first rotation and not yet be straight; how it is eased
    // in between is left open.
    EXPECT_GT(rotationGap(carBody->transform().rotation(), start), 1e-4f);
    EXPECT_GT(rotationGap(carBody->transform().rotation(), identity), 1e-4f);

    frames(50); // two seconds: straight, not yet following
    EXPECT_NEAR(ufo->f_UfoEventTime, 1.0f, 1e-4f);
    EXPECT_LT(rotationGap(carBody->transform().rotation(), identity), 1e-5f);

    frames(2);
    EXPECT_FALSE(ufo->b_StartBodyAlign);
    EXPECT_FLOAT_EQ(ufo->f_UfoEventTime, 1.0f);
    // The velocity (3, 0, 4) has length 5, so the body must face (0.6, 0, 0.8) and the wheel speed
    // must be 5.
    const glm::vec3 facing = carBody->transform().forward();
    expectNear(facing, glm::normalize(glm::vec3(3.0f, 0.0f, 4.0f)), 1e-3f);
    EXPECT_NEAR(carBody->f_CarBodySpeed, 5.0f, 1e-3f) << "the wheels turn by the speed";
}

// v_RelativeForce and the force component must agree after each call: from (1, 2, 3), an
// acceleration of 40 gives (1, 2, 40).
TEST_F(UfoWorld, AccelerationSetsOnlyTheForwardComponentAndRelativeForceSetsItAll) {
    build();
    frames(1);
    ufo->SetRelativeForce({1.0f, 2.0f, 3.0f});
    expectNear(force->relativeForce(), {1.0f, 2.0f, 3.0f});
    ufo->SetAcceleration(40.0f);
    expectNear(ufo->v_RelativeForce, {1.0f, 2.0f, 40.0f});
    expectNear(force->relativeForce(), {1.0f, 2.0f, 40.0f});
}

TEST_F(UfoWorld, JumpMultipliesTheVelocityPerAxisAndDropsTheForce) {
    build();
    frames(1);
    ufo->StartAcceleration();
    ufo->SetAcceleration(25.0f);
    body->setVelocity({0.0f, 2.0f, 30.0f});
    // Each axis has its own factor: 2 x 1.5 = 3 upward and 30 x 1.2 = 36 forward. The new velocity
    // is there at once, before any physics step.
    ufo->SetJump({1.0f, 1.5f, 1.2f});
    expectNear(body->velocity(), {0.0f, 3.0f, 36.0f});
    EXPECT_EQ(ufo->en_UfoState, enum_UfoState::UFO_FLY);
    EXPECT_EQ(carBody->state(), game::CarBody::enum_CarBodyState::CAR_BODY_FLY);
    expectNear(force->relativeForce(), glm::vec3(0.0f));
    {
        SCOPED_TRACE("the last force set is kept");
        expectNear(ufo->v_RelativeForce, {0.0f, 0.0f, 25.0f});
    }
    // A force still acting on the body would change the velocity in this step, so the frame tests
    // the component's effect and not just its stored value.
    frames(1);
    {
        SCOPED_TRACE("nothing pushes after the jump");
        expectNear(body->velocity(), {0.0f, 3.0f, 36.0f}, 1e-3f);
    }
}

// The parameter tells whether the vehicle touches the land before the switch is due; both cases
// must keep the same deadline.
class UfoColliderSwitch : public UfoWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(UfoColliderSwitch, HappensHalfASecondOfGameClockAfterFlightBegan) {
    const bool landedFirst = GetParam();
    build();
    // With the clock already at one second, a delay wrongly counted from zero instead of from the
    // start of flight would have run out at once.
    frames(50); // the clock is at one second when flight begins
    ufo->StartAcceleration();
    ufo->SetFly();
    const double flightBegan = engine.time().time();
    if (landedFirst)
        moveTo(kOnLand);

    // The margin of 1e-6 absorbs the rounding of added frame times. The last check in the loop is
    // at 0.48 seconds, the loop ends at 0.50, and the extra frame after it brings the clock to
    // 0.52, where the switch must be done.
    while (engine.time().time() < flightBegan + 0.5 - 1e-6) {
        EXPECT_TRUE(ufo->colliderChangePending()) << "at " << engine.time().time() - flightBegan;
        EXPECT_TRUE(runUpCollider->enabled());
        EXPECT_FALSE(flightCollider->enabled());
        EXPECT_EQ(body->constraints(), eng::FreezeRotation);
        frames(1);
    }
    frames(1);
    EXPECT_FALSE(ufo->colliderChangePending());
    EXPECT_FALSE(runUpCollider->enabled());
    EXPECT_TRUE(flightCollider->enabled());
    EXPECT_EQ(body->constraints(), eng::FreezeNone);
    EXPECT_NEAR(engine.time().time() - flightBegan, 0.52, 1e-6) << "the first frame past the deadline";
}

INSTANTIATE_TEST_SUITE_P(Cases, UfoColliderSwitch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "already_landed" : "in_the_air"; });

TEST_F(UfoWorld, LandContactDuringTheRunUpOnlyMarksTheLanding) {
    eng::AudioSource& channel = soundManager();
    build();
    frames(1);
    ufo->StartAcceleration();
    moveTo(kOnLand);
    EXPECT_TRUE(ufo->b_Landing);
    EXPECT_FALSE(ufo->b_LandFx);
    EXPECT_FALSE(ufo->b_FreeRegDol);
    EXPECT_FALSE(channel.isPlaying());
    // The driver is still a child of the vehicle, so he has not been thrown.
    EXPECT_EQ(driver->transform().parent(), &ufo->transform());
    moveTo(kAboveLand);
    EXPECT_FALSE(ufo->b_Landing) << "leaving the land clears it";
}

TEST_F(UfoWorld, FirstLandingInFlightPlaysTheSoundLevelsTheBodyAndThrowsTheDriver) {
    eng::AudioSource& channel = soundManager();
    build();
    frames(1);
    ufo->StartAcceleration();
    ufo->SetFly();
    // Falling at 2 while moving at 10 pitches the body by about 11 degrees, a gap of about 0.005,
    // well above the limit of 1e-3.
    body->setVelocity({0.0f, -2.0f, 10.0f});
    frames(1);
    EXPECT_GT(rotationGap(carBody->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-3f)
        << "in flight the body faces along the velocity";

    body->setPosition(kOnLand);
    frames(2);
    EXPECT_TRUE(ufo->b_Landing);
    EXPECT_TRUE(ufo->b_LandFx);
    EXPECT_FALSE(ufo->b_FlyBodyAlign);
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_TRUE(ufo->b_FreeRegDol);
    EXPECT_EQ(driver->transform().parent(), nullptr);
    EXPECT_FALSE(pelvis->isKinematic());
    // The velocity still points downward after the contact, so the body would tilt again if it
    // went on following it; clearing b_FlyBodyAlign is what keeps it level.
    EXPECT_LT(rotationGap(carBody->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-5f)
        << "snapped level, and left so";
}

TEST_F(UfoWorld, SecondLandContactInFlightPlaysTheSoundOnce) {
    eng::AudioSource& channel = soundManager();
    build();
    frames(1);
    ufo->StartAcceleration();
    ufo->SetFly();
    moveTo(kOnLand);
    ASSERT_TRUE(channel.isPlaying());
    moveTo(kAboveLand);
    EXPECT_FALSE(ufo->b_Landing);
    // Lets the clip run for another 0.4 seconds. A restart at the second contact would put the
    // channel time back to a few hundredths, far below the value kept here.
    frames(20);
    const double played = channel.time();
    ASSERT_GT(played, 0.3);
    moveTo(kOnLand);
    EXPECT_TRUE(ufo->b_Landing);
    EXPECT_GT(channel.time(), played) << "not restarted";
}

TEST_F(UfoWorld, DriverThrownByAWallIsNotThrownAgainByTheLandingButTheSoundPlays) {
    eng::AudioSource& channel = soundManager();
    build();
    frames(1);
    ufo->StartAcceleration();
    ufo->SetFly();
    body->setVelocity({0.0f, 0.0f, 10.0f});
    ufo->ReleaseRagDol(); // what a breakable wall does
    frames(1);
    ASSERT_TRUE(ufo->b_FreeRegDol);
    // The throw is the vehicle's velocity plus one up, times 1.1: (0, 0, 10) becomes (0, 1.1, 11).
    expectNear(pelvis->velocity(), glm::vec3(0.0f, 1.0f, 10.0f) * 1.1f, 1e-3f);
    // The driver flies on; whatever he does next is his own.
    pelvis->setVelocity({0.0f, 0.0f, -3.0f});
    // Stops the vehicle so that it stays where moveTo puts it. A second throw would now replace
    // the pelvis velocity of (0, 0, -3).
    body->setVelocity(glm::vec3(0.0f));
    moveTo(kOnLand);
    EXPECT_TRUE(ufo->b_LandFx);
    EXPECT_TRUE(channel.isPlaying());
    {
        SCOPED_TRACE("not thrown a second time");
        expectNear(pelvis->velocity(), {0.0f, 0.0f, -3.0f}, 1e-3f);
    }
}

TEST_F(UfoWorld, ReleaseThrowsTheDriverWithTheVehicleVelocityPlusOneUp) {
    build();
    frames(1);
    const glm::vec3 driverAt = driver->transform().position();
    body->setVelocity({2.0f, 3.0f, 20.0f});
    ufo->ReleaseRagDol();
    EXPECT_TRUE(ufo->b_FreeRegDol);
    EXPECT_FALSE(ufo->b_FlyBodyAlign);
    EXPECT_EQ(driver->transform().parent(), nullptr);
    {
        SCOPED_TRACE("detached where it sat");
        expectNear(driver->transform().position(), driverAt);
    }
    // (2, 3, 20) plus one up is (2, 4, 20), and times 1.1 it is (2.2, 4.4, 22). No frame runs in
    // between, so the release acts inside the call.
    expectNear(pelvis->velocity(), glm::vec3(2.0f, 4.0f, 20.0f) * 1.1f, 1e-3f);
    EXPECT_TRUE(pelvis->gameObject().getComponent<eng::BoxCollider>()->enabled());
}

TEST_F(UfoWorld, ReleaseWithoutADriverDoesNothing) {
    build();
    frames(1);
    scene().destroy(*driver);
    // The frame lets the destruction take effect. The release must then give up before it changes
    // anything, which is why b_FlyBodyAlign is expected to stay set.
    frames(1);
    ufo->ReleaseRagDol();
    EXPECT_FALSE(ufo->b_FreeRegDol);
    EXPECT_TRUE(ufo->b_FlyBodyAlign);
}

TEST_F(UfoWorld, ExhaustSwitchesOnAndOffWhileDocked) {
    build();
    frames(1);
    game::ParticleList* left = exhaust(ufo->m_LeftBooster.get());
    game::ParticleList* right = exhaust(ufo->m_RightBooster.get());
    ASSERT_TRUE(left && right);
    ufo->SetBoosterFx(true);
    EXPECT_TRUE(ufo->b_BoosterWork);
    EXPECT_TRUE(left->b_EnableParticleList);
    EXPECT_TRUE(right->b_EnableParticleList);
    ufo->SetBoosterFx(false);
    EXPECT_FALSE(ufo->b_BoosterWork);
    EXPECT_FALSE(left->b_EnableParticleList);
    EXPECT_FALSE(right->b_EnableParticleList);
}

TEST_F(UfoWorld, DetachedBoostersKeepTheirExhaustAndFallFreely) {
    build();
    frames(1);
    // Kept as plain pointers because undocking clears the vehicle's own references, while the
    // boosters live on in the scene.
    eng::GameObject* left = ufo->m_LeftBooster.get();
    eng::GameObject* right = ufo->m_RightBooster.get();
    ufo->SetBoosterFx(true);
    body->setVelocity({0.0f, 0.0f, 12.0f});
    frames(3);
    const glm::vec3 at = left->transform().position();

    ufo->BoosterUndock();
    // With the boosters gone this call changes nothing, so b_BoosterWork stays true and the
    // exhaust burns on. Called before the undocking, it would switch the exhaust off.
    ufo->SetBoosterFx(false); // the order the run uses when the boost is spent
    EXPECT_FALSE(ufo->b_BoostDock);
    EXPECT_FALSE(ufo->m_LeftBooster);
    EXPECT_FALSE(ufo->m_RightBooster);
    EXPECT_TRUE(ufo->b_BoosterWork);
    for (eng::GameObject* b : {left, right}) {
        EXPECT_EQ(b->transform().parent(), nullptr);
        EXPECT_FALSE(b->getComponent<eng::Rigidbody>()->isKinematic());
        EXPECT_TRUE(exhaust(b)->b_EnableParticleList) << "still burning as it falls away";
        EXPECT_TRUE(b->getComponentInChildren<eng::ParticleSystem>()->emissionEnabled());
    }
    {
        SCOPED_TRACE("dropped where it was docked");
        expectNear(left->transform().position(), at);
    }
    frames(5);
    // At a speed of 12, five frames cover about 1.2 units; a booster let go without the vehicle's
    // speed would not get past 0.5.
    EXPECT_GT(left->transform().position().z, at.z + 0.5f) << "it keeps the vehicle's speed";
}

} // namespace
