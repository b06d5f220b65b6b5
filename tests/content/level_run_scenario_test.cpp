// A whole run with the game's own run state machine on the test track and the real vehicle: Play,
// a fresh press past the start line, a fresh hold for the boost, and the win with its score, coins
// and results once the thrown driver is at rest.
#include "camera/camera_effects.h"
#include "content/dev/test_track.h"
#include "content/dev/vehicle_test_scene.h"
#include "content/vehicle_prefab.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "run/level_handler.h"
#include "support/globals.h"
#include "support/temp_dir.h"
#include "ui/game_bar_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using State = game::enumLevelHandlerState;

// Steps the game's LevelHandler frame by frame in a small hand-built scene and reads the outcome
// from GameParameter, ProFile and the win panel. The constructor wires the scene, toBoost takes
// the run as far as the boost, and until polls a condition under a time limit. Part of the state
// is global, so it is reset before and after each test. When the vehicle cannot be built, level
// stays null, so a test must check it before using the other members.
class LevelRun : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    // Declared before the engine, so the profile folder is destroyed after everything that runs in
    // the engine.
    test::TempDir dir;
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};
    game::GameParameter* parameters = nullptr;
    game::LevelHandler* level = nullptr;
    eng::GameObject* winPanel = nullptr;
    content::VehicleParts vehicle;

    LevelRun() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        {
            eng::Scene::BuildBatch batch(engine.scene());
            parameters = &engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
        }
        // Set once the batch with GameParameter has closed; with a best of 0, any positive score
        // of the run is a record.
        game::ProFile::str_PlayerData.iTopScores = 0;
        eng::Scene& scene = engine.scene();
        eng::Scene::BuildBatch batch(scene);
        content::buildTestTrack(scene);
        auto parts =
            content::buildVehicle(scene, {0.0f, content::kVehicleRideHeight, content::kVehicleTestStartZ});
        // An ASSERT returns from its function and cannot be used in a constructor, so the failure
        // is recorded here and the early return leaves level null.
        EXPECT_TRUE(parts.has_value());
        if (!parts)
            return;
        vehicle = *parts;
        auto& bar = scene.createObject("GameBar").addComponent<game::GameBarManager>();
        winPanel = &scene.createObject("Win", &bar.gameObject().transform());
        // Starts hidden, so that finding it active later proves the run showed it.
        winPanel->setActive(false);
        bar.m_HudResultsWin = winPanel;

        const content::VehicleTuning tuning;
        eng::GameObject& o = scene.createObject("LevelHandler");
        o.addComponent<eng::AudioSource>();
        level = &o.addComponent<game::LevelHandler>();
        level->m_Ufo = vehicle.ufo;
        level->a_RocketBooster = &scene.createObject("Rocket").addComponent<eng::AudioSource>();
        level->v_JumpForce = tuning.jumpForce;
        level->v_BoostForce = tuning.boostForce;
        level->f_StartUfoAcceleration = tuning.startAcceleration;
        level->f_IncrementAcceleration = tuning.incrementAcceleration;
        level->f_StartBoostTime = tuning.startBoostTime;
        level->f_BoostEnableDelay = tuning.boostEnableDelay;
    }
    ~LevelRun() override {
        // The scene's objects go while the engine, the physics world and the globals still exist;
        // only then are the globals reset.
        engine.scene().clearAll();
        game::resetGlobalsForTest();
    }

    // Tests done before each frame and once more after the last, so a condition that already holds
    // costs no frame. A limit of 5.0 seconds is about 300 frames. The predicate runs once per
    // frame, so it may also take samples.
    template <typename Done> bool until(Done done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done())
                return true;
            engine.runFrame(kFrame);
        }
        return done();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }

    // Play, the run-up, the jump near the top of the ramp, and the hold for the boost.
    void toBoost() {
        frames(5);
        level->en_LevelHandlerState = State::LEVEL_START; // Play
        ASSERT_TRUE(until([&] { return vehicle.ufo->transform().position().z > -2.0f; }, 15.0))
            << "run-up too slow";
        level->SetTap();
        // The handler acts on the tap during a frame, so one must run before the state is read.
        frames(1);
        ASSERT_EQ(level->en_LevelHandlerState, State::LEVEL_JUMP);
        level->SetTap();
        ASSERT_TRUE(until([&] { return level->en_LevelHandlerState == State::LEVEL_PLAY; }, 1.0));
        // until returns without a further frame once the state is LEVEL_PLAY, so this one runs in
        // that state before the next tap.
        frames(1);
        level->SetTap();
    }
};

TEST_F(LevelRun, APlayedRunEndsOnTheWinPanelWithItsDistanceAsScoreAndTwiceThatInCoins) {
    ASSERT_NE(level, nullptr);
    // A failed ASSERT inside toBoost only leaves toBoost; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(toBoost());
    ASSERT_TRUE(until([&] { return vehicle.ufo->b_FreeRegDol; }, 5.0)) << "the boost never ran out";
    level->SetTap();
    ASSERT_TRUE(until([&] { return level->en_LevelHandlerState == State::LEVEL_FINISH; }, 20.0))
        << "the thrown driver never came to rest";
    // Copied now, because waiting for the win panel runs more frames.
    const int score = parameters->iScores;
    // The fraction is dropped: resting at z 57.9 scores 57, which pays 114 coins as a record.
    EXPECT_EQ(score, static_cast<int>(std::trunc(vehicle.ufo->transform().position().z)));
    EXPECT_GT(score, 40);
    EXPECT_EQ(parameters->iCurentCoins, 2 * score) << "a first run is a record";
    ASSERT_TRUE(until([&] { return winPanel->activeSelf(); }, 2.0));
    EXPECT_EQ(game::ProFile::str_PlayerData.iTopScores, score);
    std::printf("score %d, run coins %d\n", score, parameters->iCurentCoins);
}

// The camera's view widens with the speed while the boosters fire, and eases back after.
TEST_F(LevelRun, TheViewWidensWhileTheBoostFiresAndEasesBackAfter) {
    ASSERT_NE(level, nullptr);
    const content::CameraRig rig = content::buildCameraRig(engine.scene(), vehicle);
    // Read before any frame has run, so it is the resting view that both limits below are measured
    // from.
    const float normal = rig.view->fieldOfView;
    ASSERT_NO_FATAL_FAILURE(toBoost());
    float widest = normal;
    ASSERT_TRUE(until(
        [&] {
            // Sampled before every frame until the driver is released, so a short peak is not
            // missed.
            widest = std::max(widest, rig.view->fieldOfView);
            return vehicle.ufo->b_FreeRegDol;
        },
        5.0));
    EXPECT_GT(widest, normal + 3.0f) << "wider at boosting speed";
    EXPECT_LE(widest, normal + game::CameraEffects::kWidenDegrees + 1e-3f);
    // About 1.7 seconds for the view to ease back.
    frames(100);
    EXPECT_NEAR(rig.view->fieldOfView, normal, 0.1f) << "back once the boost is over";
}

} // namespace
