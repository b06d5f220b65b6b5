/*
 * Builds the test track with a vehicle on it and drives that vehicle through run-up, jump, boost
 * and rest, from real input or an autopilot. Each frame held() reduces either source to one press
 * state, and onUpdate() feeds it to a state machine that moves only forward. b_NotTap remembers
 * that the press was let go, which is how a fresh press is told from one still held. Both
 * registered scenes share one builder and differ only in the autopilot flag.
 */
#include "content/dev/vehicle_test_scene.h"

#include "content/dev/dev_scenes.h"
#include "content/dev/test_track.h"
#include "core/game_parameter.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/light.h"

#include <glm/glm.hpp>

namespace content {

// During the automatic run-up this reports a release until the vehicle passes f_AutoJumpZ. That
// release sets b_NotTap in onUpdate(), so the following press counts as fresh and can jump.
bool VehicleTestDriver::held() {
    if (!b_AutoPlay) {
        eng::Engine* e = engine();
        return e && e->input().getButton(eng::Button::Fire1);
    }
    switch (en_DriveState) {
    case enumDriveState::IDLE:
        return true;
    case enumDriveState::RUN_UP:
        return m_Ufo->transform().position().z > f_AutoJumpZ;
    case enumDriveState::JUMP:
        return false;
    default:
        return true;
    }
}

void VehicleTestDriver::stopBoost() {
    m_Ufo->SetRelativeForce(glm::vec3(0.0f));
    m_Ufo->SetBoosterFx(false);
}

void VehicleTestDriver::onUpdate() {
    if (eng::Engine* e = engine(); e && e->input().getButtonDown(eng::Button::Back))
        e->quit();
    if (!m_Ufo)
        return;
    const float dt = scene().time().deltaTime();
    // held() reads m_Ufo's position in automatic play, so it has to come after the null check
    // above.
    const bool hold = held();
    // The clock starts on the frame after the jump, since the state is still RUN_UP when the jump
    // is made.
    if (en_DriveState != enumDriveState::IDLE && en_DriveState != enumDriveState::RUN_UP)
        f_RunTime += dt;

    switch (en_DriveState) {
    case enumDriveState::IDLE:
        if (hold) {
            en_DriveState = enumDriveState::RUN_UP;
            f_Force = tuning.startAcceleration;
            m_Ufo->StartAcceleration();
        }
        break;
    case enumDriveState::RUN_UP:
        if (!hold)
            b_NotTap = true;
        f_Force += dt * tuning.incrementAcceleration;
        m_Ufo->SetAcceleration(f_Force);
        // The press that started the run cannot jump by itself: it has to be released once during
        // the run-up, and the vehicle must have reached the start point and still be accelerating.
        if (m_Ufo->b_StartPoint && b_NotTap && hold &&
            m_Ufo->en_UfoState == game::enum_UfoState::UFO_ACCELERATION) {
            b_NotTap = false;
            m_Ufo->SetJump(tuning.jumpForce);
            f_Delay = tuning.boostEnableDelay;
            en_DriveState = enumDriveState::JUMP;
        }
        break;
    case enumDriveState::JUMP:
        f_Delay -= dt;
        if (f_Delay < 0.0f) {
            en_DriveState = enumDriveState::BOOST;
            // Read once, after the delay: without docked boosters the hold does nothing for the
            // whole flight.
            b_BoostEnable = m_Ufo->b_BoostDock;
            f_BoostLeft = tuning.startBoostTime;
            if (b_AutoPlay)
                b_NotTap = true; // the autopilot lifted its finger during the delay
        }
        break;
    case enumDriveState::BOOST: {
        if (!hold) {
            b_NotTap = true;
            stopBoost();
        } else if (b_NotTap && b_BoostEnable) {
            m_Ufo->SetRelativeForce(tuning.boostForce);
            m_Ufo->SetBoosterFx(true);
            f_BoostLeft -= dt;
            if (f_BoostLeft < 0.0f) {
                // Clamped before the gauge is written below, so the fraction ends at exactly 0 and
                // never goes negative.
                f_BoostLeft = 0.0f;
                b_BoostEnable = false;
                m_Ufo->BoosterUndock();
                m_Ufo->ReleaseRagDol();
                stopBoost();
            }
            if (game::GameParameter::instace)
                game::GameParameter::instace->fBoost = f_BoostLeft / tuning.startBoostTime;
        }
        const eng::Rigidbody* driver = m_Ufo->m_RegDolRigidbody.get();
        // Low speed alone is not enough: the driver must have been released first, or a slow
        // moment while still seated would end the run.
        if (m_Ufo->b_FreeRegDol && driver && glm::length(driver->velocity()) < 0.1f) {
            en_DriveState = enumDriveState::AT_REST;
            f_RestZ = m_Ufo->transform().position().z;
            eng::log::info("VehicleTest: driver at rest after {:.1f} s, vehicle at z {:.1f}", f_RunTime,
                           f_RestZ);
        }
        break;
    }
    case enumDriveState::AT_REST:
        break;
    }
}

namespace {

void buildVehicleTest(eng::Scene& scene, bool autoPlay) {
    eng::Scene::BuildBatch batch(scene);
    buildTestTrack(scene);

    eng::GameObject& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({48.0f, -30.0f, 0.0f});
    eng::Light& light = sun.addComponent<eng::Light>();
    light.shadowDistance = 80.0f;

    const std::optional<VehicleParts> vehicle =
        buildVehicle(scene, {0.0f, kVehicleRideHeight, kVehicleTestStartZ});
    // Without a vehicle the scene keeps its track and sun but gets no camera rig and no driver.
    if (!vehicle)
        return;
    buildCameraRig(scene, *vehicle);

    auto& driver = scene.createObject("VehicleTestDriver").addComponent<VehicleTestDriver>();
    driver.m_Ufo = vehicle->ufo;
    driver.b_AutoPlay = autoPlay;
}

} // namespace

void registerVehicleTestScene(eng::SceneManager& scenes) {
    scenes.registerScene(kVehicleTestScene, [](eng::Scene& scene) { buildVehicleTest(scene, false); });
    scenes.registerScene(kVehicleTestAutoScene, [](eng::Scene& scene) { buildVehicleTest(scene, true); });
}

} // namespace content
