// A small level for the run's tests: the global state, a bare panel orchestrator with the panels the
// run opens, a recording haptics backend, and a vehicle without gravity far behind the start point
// (a body with a constant force, run-up and flight colliders, a car body, a driver with its own rigid body
// and two docking points with a booster template), steered by a LevelHandler. Frames are 1/32 s, a binary
// fraction, so boost times and delays count out exactly.
#pragma once

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "run/level_handler.h"
#include "support/globals.h"
#include "support/small_vehicle.h"
#include "support/temp_dir.h"
#include "ui/game_bar_manager.h"
#include "vehicle/car_body.h"
#include "vehicle/npc_player_animator.h"
#include "vehicle/ragdoll_handler.h"
#include "vehicle/ufo.h"
#include "vehicle/ufo_booster.h"

#include "platform/ui/widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace test {

class RunFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 32.0;
    static constexpr glm::vec3 kBehindStart{0.0f, 2.0f, -100.0f};

    TempDir dir;
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};
    eng::RecordingHaptics* haptics = nullptr;

    game::GameParameter* parameters = nullptr;
    game::GameBarManager* bar = nullptr;
    eng::GameObject* winPanel = nullptr;
    eng::GameObject* recoveryPanel = nullptr;
    eng::GameObject* boostGauge = nullptr;

    game::LevelHandler* level = nullptr;
    game::Ufo* ufo = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::CapsuleCollider* runUpCollider = nullptr;
    eng::BoxCollider* flightCollider = nullptr; // the vehicle's collider from half a second into flight
    eng::Rigidbody* pelvis = nullptr;
    eng::AudioSource* engineSound = nullptr;
    eng::AudioSource* rocket = nullptr;
    eng::GameObject* startHelp = nullptr;
    eng::GameObject* recordLine = nullptr;
    eng::GameObject* levelFlag = nullptr;
    eng::ParticleSystem* levelBurst = nullptr;
    bool withBoosters = true;

    RunFixture() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        auto recorder = std::make_unique<eng::RecordingHaptics>();
        haptics = recorder.get();
        engine.haptics().setBackend(std::move(recorder));
        eng::Scene::BuildBatch batch(scene());
        // Its creation loads the profile, so the tests set the record afterwards.
        parameters = &scene().createObject("GameParameter").addComponent<game::GameParameter>();
    }
    ~RunFixture() override {
        scene().clearAll();
        game::resetGlobalsForTest();
    }

    eng::Scene& scene() { return engine.scene(); }
    game::structPlayerData& record() { return game::ProFile::str_PlayerData; }

    // Builds the level; call after setting the record and options it should start from.
    void build() {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& barObject = scene().createObject("GameBar");
        bar = &barObject.addComponent<game::GameBarManager>();
        winPanel = &scene().createObject("Win", &barObject.transform());
        recoveryPanel = &scene().createObject("Recovery", &barObject.transform());
        boostGauge = &scene().createObject("Boost", &barObject.transform());
        boostGauge->addComponent<eng::ui::Widget>();
        for (eng::GameObject* p : {winPanel, recoveryPanel, boostGauge})
            p->setActive(false);
        bar->m_HudResultsWin = winPanel;
        bar->m_HudResultsRecovery = recoveryPanel;
        bar->m_Boost = boostGauge;

        const test::SmallVehicle v = test::buildSmallVehicle(scene(), kBehindStart, withBoosters);
        ufo = v.ufo;
        body = v.body;
        runUpCollider = v.runUpCollider;
        flightCollider = v.flightCollider;
        pelvis = v.pelvis;

        eng::GameObject& levelObject = scene().createObject("LevelHandler");
        engineSound = &levelObject.addComponent<eng::AudioSource>();
        rocket = &scene().createObject("Rocket").addComponent<eng::AudioSource>();
        startHelp = &scene().createObject("StartHelp");
        startHelp->setActive(false);
        recordLine = &scene().createObject("RecordLine");
        recordLine->transform().setPosition({5.0f, 0.0f, 3.0f});
        recordLine->setActive(false);
        levelFlag = &scene().createObject("LevelBestFlag");
        levelFlag->transform().setPosition({-9.0f, 0.0f, -1000.0f});
        eng::ParticleSettings burst;
        burst.emitting = false;
        burst.maxParticles = 20;
        levelBurst = &levelFlag->addComponent<eng::ParticleSystem>(burst);
        // Long silent clips, so a sound reads as playing for the whole run.
        auto silence = std::make_shared<const eng::AudioClip>(
            "silence", 1, std::vector<std::int16_t>(30 * eng::AudioClip::kSampleRate, 0));
        engineSound->setClip(silence);
        rocket->setClip(silence);
        level = &levelObject.addComponent<game::LevelHandler>();
        level->m_Ufo = ufo;
        level->a_RocketBooster = rocket;
        level->m_StartHelp = startHelp;
        level->m_RecordLine = recordLine;
        level->i_LevelIndex = 0;
        level->m_LevelBestFlag = levelFlag;
        level->m_LevelBestBurst = levelBurst;
        level->v_JumpForce = {1.0f, 1.0f, 1.0f};
        level->v_BoostForce = {0.0f, 5.0f, 20.0f};
    }

    void frame() { engine.runFrame(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    game::enumLevelHandlerState state() const { return level->en_LevelHandlerState; }

    // Press or release the acceleration control, as Menu_Acceleration does.
    void press() {
        ASSERT_FALSE(level->b_Tap);
        level->SetTap();
    }
    void release() {
        ASSERT_TRUE(level->b_Tap);
        level->SetTap();
    }

    // Play pressed: one frame of LEVEL_START leads into the run-up.
    void startRun() {
        frame();
        level->en_LevelHandlerState = game::enumLevelHandlerState::LEVEL_START;
        frame();
        ASSERT_EQ(state(), game::enumLevelHandlerState::LEVEL_ACCELERATION);
    }
    // A run-up frame released, then the start point, then a press: the tap jump.
    void tapJump() {
        startRun();
        frame();
        ufo->b_StartPoint = true;
        press();
        frame();
        ASSERT_EQ(state(), game::enumLevelHandlerState::LEVEL_JUMP);
    }
    // Runs the half second between the jump and the flight phase.
    void toFlight() {
        for (int i = 0; i < 40 && state() == game::enumLevelHandlerState::LEVEL_JUMP; ++i)
            frame();
        ASSERT_EQ(state(), game::enumLevelHandlerState::LEVEL_PLAY);
    }
};

} // namespace test
