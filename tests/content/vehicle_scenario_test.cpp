// The core feel of a run on the test track, played through the input path the way a player would:
// press to start, a fresh press past the start line near the top of the ramp, a fresh hold for the
// boost, and the thrown driver must come to rest with the vehicle far down the track.
#include "content/dev/vehicle_test_scene.h"
#include "content/scenes.h"
#include "content/track.h"
#include "content/vehicle_prefab.h"
#include "core/collider_tags.h"
#include "platform/engine/engine.h"
#include "platform/input/scripted_input.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "support/globals.h"
#include "vehicle/car_body.h"
#include "vehicle/npc_player_animator.h"
#include "vehicle/particle_list.h"
#include "vehicle/ragdoll_handler.h"
#include "vehicle/ufo_booster.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using content::VehicleTestDriver;
using State = VehicleTestDriver::enumDriveState;

// One engine with the test scene loaded and a scripted player.
class TrackRun {
public:
    // Fixed step in seconds, 50 frames to the second. The time limits given to until() are turned
    // into frame counts with it, so 5 s is about 250 frames whatever the speed of the machine.
    static constexpr double kFrame = 0.02;

    // The scene must be registered before start() can load it by name, and the driver can be
    // looked up only once it is loaded. If the load or the lookup fails, nothing is thrown: loaded
    // stays false or driver stays null, and the tests assert on these before they play.
    TrackRun() {
        engine.addSystem(input);
        content::registerVehicleTestScene(engine.scenes());
        loaded = engine.start(content::kVehicleTestScene);
        if (eng::GameObject* o = engine.scene().findObject("VehicleTestDriver"))
            driver = o->getComponent<VehicleTestDriver>();
    }
    // The engine still refers to input as one of its systems, and input, declared after the
    // engine, is destroyed before it. It has to be taken out here, while both still exist.
    ~TrackRun() { engine.removeSystem(input); }

    // Declaration order matters: physics is built on the engine, so it must come after it and be
    // destroyed before it.
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};
    eng::ScriptedInput input;
    bool loaded = false;
    // Not owned; it belongs to the loaded scene. ufo() and play() use it without a null check, so
    // a test has to check it or loaded first.
    VehicleTestDriver* driver = nullptr;

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    // Runs frames until `done` holds or `seconds` have passed; returns whether it held.
    template <typename Done> bool until(Done done, double seconds) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // extra test after the loop catches one that comes true in the very last frame. Since it
        // runs once per frame, a condition may also take samples, as play() does for the peak
        // height.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done())
                return true;
            frames(1);
        }
        return done();
    }
    void tap() {
        // Press and release each get a frame of their own, so the game sees the button down and
        // then up, and the next press counts as a fresh one.
        input.press(eng::Button::Fire1);
        frames(1);
        input.release(eng::Button::Fire1);
        frames(1);
    }
    game::Ufo& ufo() { return *driver->m_Ufo; }

    struct Outcome {
        bool reachedJump = false;
        bool boostSpent = false;
        bool atRest = false;
        float restSeconds = 0.0f; // from the throw
        float vehicleZ = 0.0f;
        float peakHeight = 0.0f;
        // Starts at infinity so that a run without a pelvis body fails the "at rest" speed check
        // instead of passing it with 0.
        float pelvisSpeed = std::numeric_limits<float>::infinity();
        glm::vec3 pelvisAt{0.0f};
    };

    // One whole run with the jump pressed once the vehicle passes `jumpZ`.
    Outcome play(float jumpZ) {
        // A step that times out does not end the run: the later steps still go on, and the flags
        // in the outcome tell the test which one failed.
        Outcome out;
        tap(); // starts the run-up
        // Position is looked at once per frame, so the jump comes up to one frame's travel beyond
        // jumpZ.
        out.reachedJump = until([&] { return ufo().transform().position().z > jumpZ; }, 15.0);
        tap();
        until([&] { return driver->en_DriveState == State::BOOST; }, 1.0);
        frames(1); // the flight phase has to see the control up before a hold boosts
        input.press(eng::Button::Fire1);
        // Sampling starts with the boost hold and goes on through both waits below, so the peak
        // covers the boost and the flight after the throw.
        auto watch = [&] { out.peakHeight = std::max(out.peakHeight, ufo().transform().position().y); };
        out.boostSpent = until(
            [&] {
                watch();
                // The throw of the driver is what marks the boost as spent; the button stays down
                // until then, or until the 5 s are over.
                return ufo().b_FreeRegDol;
            },
            5.0);
        input.release(eng::Button::Fire1);
        // Read before another frame runs, so the rest time counts from the frame in which the
        // throw was seen.
        const double thrown = engine.time().time();
        out.atRest = until(
            [&] {
                watch();
                return driver->en_DriveState == State::AT_REST;
            },
            15.0);
        out.restSeconds = static_cast<float>(engine.time().time() - thrown);
        out.vehicleZ = ufo().transform().position().z;
        if (const eng::Rigidbody* pelvis = ufo().m_RegDolRigidbody.get()) {
            out.pelvisSpeed = glm::length(pelvis->velocity());
            out.pelvisAt = pelvis->transform().position();
        }
        return out;
    }
};

class VehicleScenario : public ::testing::Test {
protected:
    // Game state lives in globals that outlast an engine, so it is reset on both sides of a test.
    // The destructor runs after the test body, when the body's TrackRun is already gone.
    VehicleScenario() { game::resetGlobalsForTest(); }
    ~VehicleScenario() override { game::resetGlobalsForTest(); }
};

TEST_F(VehicleScenario, JumpBoostAndThrowEndWithTheDriverAtRestFarDownTheTrack) {
    TrackRun run;
    ASSERT_TRUE(run.loaded);
    ASSERT_NE(run.driver, nullptr);
    // Ten frames without input, 0.2 s, give a vehicle that starts by itself the time to show it.
    run.frames(10);
    EXPECT_EQ(run.driver->en_DriveState, State::IDLE) << "nothing moves before the first press";
    EXPECT_TRUE(run.ufo().b_BoostDock);
    const TrackRun::Outcome out = run.play(-2.0f);

    EXPECT_TRUE(out.reachedJump) << "run-up too slow";
    EXPECT_TRUE(out.boostSpent) << "the boost never ran out";
    EXPECT_FALSE(run.ufo().b_BoostDock) << "the spent boosters were dropped";
    EXPECT_TRUE(out.atRest) << "driver still moving 15 s after the throw";
    EXPECT_LT(out.pelvisSpeed, 0.1f);
    EXPECT_GT(out.vehicleZ, 40.0f) << "a jump with boost should fly tens of metres past the start line";
    EXPECT_GT(out.peakHeight, 5.0f) << "the ramp and the jump should lift the car well off the ground";
    // Once thrown, the camera watches the driver, not the vehicle.
    const eng::GameObject* followPoint = run.engine.scene().findObject("CameraFollowPoint");
    ASSERT_NE(followPoint, nullptr);
    EXPECT_LT(glm::distance(followPoint->transform().position(), out.pelvisAt), 1e-3f);
    EXPECT_GT(glm::distance(out.pelvisAt, run.ufo().transform().position()), 1.0f)
        << "the driver left the car, so following him is a real switch";
    std::printf("driver at rest %.2f s after the throw; vehicle z %.1f, peak height %.1f\n", out.restSeconds,
                out.vehicleZ, out.peakHeight);
}

TEST_F(VehicleScenario, TheSameInputGivesTheSameRun) {
    // The first engine is destroyed at the end of its block, before the globals are reset and the
    // second one is built, so the runs share nothing but the code and the input.
    TrackRun::Outcome first, second;
    {
        TrackRun run;
        ASSERT_TRUE(run.loaded);
        first = run.play(-2.0f);
    }
    game::resetGlobalsForTest();
    {
        TrackRun run;
        ASSERT_TRUE(run.loaded);
        second = run.play(-2.0f);
    }
    // Exact equality is meant, even for floats: a tolerance would hide a small dependence on
    // leftover state or on real time, which can grow over a run.
    EXPECT_EQ(first.vehicleZ, second.vehicleZ);
    EXPECT_EQ(first.restSeconds, second.restSeconds);
    EXPECT_EQ(first.pelvisAt, second.pelvisAt);
}

TEST(VehiclePrefab, WiresWhatTheRunAndTheTriggersNeed) {
    game::resetGlobalsForTest();
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};
    const std::optional<content::VehicleParts> parts =
        content::buildVehicle(engine.scene(), {0.0f, 0.45f, 0.0f});
    ASSERT_TRUE(parts.has_value());
    // One frame runs first, so the checks see the vehicle as the game would after its components
    // have started.
    engine.runFrame(0.02);
    const game::Ufo& ufo = *parts->ufo;

    EXPECT_EQ(ufo.m_UfoRigidbody, parts->body);
    EXPECT_EQ(ufo.m_RegDolRigidbody.get(), parts->pelvis);
    ASSERT_NE(ufo.m_MainStartCollider, nullptr);
    EXPECT_TRUE(ufo.m_MainStartCollider->enabled());
    EXPECT_EQ(ufo.m_MainStartCollider->tag(), game::tag::kUfo);
    ASSERT_FALSE(ufo.m_BodyCollider.empty());
    for (const eng::BoxCollider* box : ufo.m_BodyCollider) {
        // The start collider above is on while these are off: the two sets stand for different
        // phases of a run.
        EXPECT_FALSE(box->enabled()) << "flight colliders wait for the flight";
        EXPECT_EQ(box->tag(), game::tag::kUfo);
        EXPECT_EQ(box->gameObject().getComponentInParent<eng::Rigidbody>(), parts->body)
            << "joins the car body";
    }
    EXPECT_TRUE(parts->body->constraints() & eng::FreezeRotation) << "the run-up runs straight";
    ASSERT_NE(ufo.a_CarBody, nullptr);
    EXPECT_TRUE(ufo.a_CarBody->wheelsUsable());
    // No settings were passed to buildVehicle, so this is the radius a default vehicle gets.
    EXPECT_FLOAT_EQ(ufo.a_CarBody->f_WheelFrontRadius, 0.4f);
    ASSERT_NE(ufo.m_PlayerAnimator, nullptr);
    ASSERT_NE(ufo.m_PlayerAnimator->animation(), nullptr);
    EXPECT_NE(ufo.m_PlayerAnimator->animation()->state("start"), nullptr);

    // Both boosters docked, each a kinematic body with a switchable exhaust.
    ASSERT_TRUE(ufo.b_BoostDock);
    for (const eng::GameObject* booster : {ufo.m_LeftBooster.get(), ufo.m_RightBooster.get()}) {
        ASSERT_NE(booster, nullptr);
        EXPECT_NE(booster->getComponent<game::UfoBooster>(), nullptr);
        ASSERT_NE(booster->getComponent<eng::Rigidbody>(), nullptr);
        EXPECT_TRUE(booster->getComponent<eng::Rigidbody>()->isKinematic());
        const game::ParticleList* exhaust = booster->getComponent<game::ParticleList>();
        ASSERT_NE(exhaust, nullptr);
        EXPECT_EQ(exhaust->m_ParticleList.size(), 2u);
        EXPECT_NE(booster->tag(), game::tag::kUfo) << "a dropped booster must not count as the vehicle";
    }

    // The driver: eleven limbs carried along, colliders off, the ones that may finish tagged "Player",
    // and the pelvis's reach for jackpots and coins ("Ball").
    const game::RagdollHandler* ragdoll = ufo.m_RegDol->getComponent<game::RagdollHandler>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->PelvisRigidbodies, parts->pelvis);
    EXPECT_EQ(ragdoll->rigidbodies().size(), 11u);
    // One more collider than bodies: the pelvis's reach is a trigger of its own beside the eleven
    // limbs.
    EXPECT_EQ(ragdoll->colliders().size(), 12u);
    int players = 0, balls = 0;
    for (const auto& limb : ragdoll->colliders()) {
        EXPECT_FALSE(limb->enabled());
        EXPECT_TRUE(limb->tag() == game::tag::kPlayer || limb->tag() == game::tag::kRagDol ||
                    limb->tag() == game::tag::kBall)
            << limb->tag();
        // Each comparison adds 0 or 1. Of the 12 colliders, 9 count as "Player" and 1 as the reach
        // trigger, which leaves 2 that must not be able to finish a run.
        players += limb->tag() == game::tag::kPlayer;
        balls += limb->tag() == game::tag::kBall && limb->isTrigger();
    }
    EXPECT_EQ(players, 9) << "pelvis, arms and legs";
    EXPECT_EQ(balls, 1);

    // The car's own sensors for pickups, barrels and the finish.
    for (const char* tag : {game::tag::kPlayerBound, game::tag::kPlayer}) {
        // The sensors are found by name under the root, and their names equal their tags, so one
        // string serves for both checks. find() gives null for a missing child, hence the test
        // before it is followed.
        const eng::GameObject* sensor =
            parts->root->transform().find(tag) ? &parts->root->transform().find(tag)->gameObject() : nullptr;
        ASSERT_NE(sensor, nullptr) << tag;
        EXPECT_EQ(sensor->tag(), tag);
        ASSERT_NE(sensor->getComponent<eng::BoxCollider>(), nullptr);
        EXPECT_TRUE(sensor->getComponent<eng::BoxCollider>()->isTrigger());
    }
    // Kinematic bodies are not moved by forces or gravity, so the driver stays in his seat until
    // the throw.
    for (const auto& body : ragdoll->rigidbodies())
        EXPECT_TRUE(body->isKinematic());
    game::resetGlobalsForTest();
}

TEST(VehiclePrefab, RefusesAWheelRadiusOfZeroOrLessAndBuildsNothing) {
    // NaN is listed because it compares false with everything: a plain "radius <= 0" test would
    // let it through.
    for (float radius : {0.0f, -0.4f, std::numeric_limits<float>::quiet_NaN()}) {
        game::resetGlobalsForTest();
        eng::Engine engine;
        // Made anew in each round, so the message found below belongs to this radius and not to an
        // earlier one.
        eng::log::Capture log;
        content::VehicleSettings settings;
        settings.name = "TestCar";
        settings.wheelRadius = radius;
        // Counted before the call: a refusal must leave no half-built vehicle in the scene, not
        // merely return nothing.
        const std::size_t before = engine.scene().objectCount();
        EXPECT_FALSE(content::buildVehicle(engine.scene(), {0.0f, 0.45f, 0.0f}, settings).has_value())
            << radius;
        EXPECT_EQ(engine.scene().objectCount(), before) << radius;
        // The name is set by the test, so finding it shows that the message tells which vehicle
        // was refused.
        EXPECT_TRUE(log.contains("TestCar")) << radius;
    }
    game::resetGlobalsForTest();
}

} // namespace
