/*
 * Runs the vehicle from run-up to rest. In the run-up each frame turns the car body and feeds it
 * the speed; SetFly or SetJump then starts the flight, where a delayed switch changes the
 * colliders and the car body follows the velocity. The first Land trigger in flight, or a direct
 * call to ReleaseRagDol, ends that alignment and throws the driver. Boosters are docked in
 * onStart, and dropped ones are remembered so that Rest can put them to sleep.
 */
#include "vehicle/ufo.h"

#include "audio/sound_manager.h"
#include "camera/camera_effects.h"
#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "platform/scene/transform.h"
#include "vehicle/car_body.h"
#include "vehicle/npc_player_animator.h"
#include "vehicle/particle_list.h"
#include "vehicle/ragdoll_handler.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace game {

namespace {

bool isLand(const eng::Collider& other) {
    return other.tag() == tag::kLand;
}

void setExhaust(const eng::Handle<eng::GameObject>& booster, bool on) {
    eng::GameObject* object = booster.get();
    if (!object)
        return;
    if (ParticleList* list = object->getComponent<ParticleList>()) {
        if (on)
            list->ParticleStart();
        else
            list->ParticleStop();
    }
}

} // namespace

void Ufo::onStart() {
    if (!m_UfoRigidbody)
        m_UfoRigidbody = gameObject().getComponent<eng::Rigidbody>();
    if (!m_ConstForce)
        m_ConstForce = gameObject().getComponent<eng::ConstantForce>();
    BoosterAdd();
}

void Ufo::onUpdate() {
    switch (en_UfoState) {
    case enum_UfoState::UFO_ACCELERATION:
        UpdateAcceleration(scene().time().deltaTime());
        break;
    case enum_UfoState::UFO_FLY:
        UpdateFly(scene().time().time());
        break;
    case enum_UfoState::UFO_START:
    case enum_UfoState::UFO_LANDING:
        break;
    }
}

void Ufo::UpdateAcceleration(float dt) {
    const glm::vec3 velocity = m_UfoRigidbody->velocity();
    if (b_StartBodyAlign) {
        // The blend ratio grows by f_BodyAlignSpeed per second and is capped, so the last step
        // passes exactly 1: at 0.5 the turn takes about two seconds, after which the body follows
        // the velocity.
        f_UfoEventTime += dt * f_BodyAlignSpeed;
        if (f_UfoEventTime > 1.0f) {
            f_UfoEventTime = 1.0f;
            b_StartBodyAlign = false;
        }
        a_CarBody->SetRotatinTo(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), f_UfoEventTime);
    } else {
        a_CarBody->SetOrientation(velocity);
    }
    a_CarBody->f_CarBodySpeed = glm::length(velocity);
    if (transform().position().z > kStartPointZ)
        b_StartPoint = true;
}

void Ufo::UpdateFly(double clock) {
    // SetFly has made this a point on the game clock: with a delay of 0.5 and take-off at 12.0,
    // the switch comes once, in the first frame later than 12.5.
    if (b_ChangeCollider && static_cast<double>(f_ChangeColliderTime) < clock) {
        b_ChangeCollider = false;
        // The flight boxes go on before the run-up capsule goes off, so the shapes overlap rather
        // than leave a gap.
        for (eng::BoxCollider* collider : m_BodyCollider)
            if (collider)
                collider->setEnabled(true);
        if (m_MainStartCollider)
            m_MainStartCollider->setEnabled(false);
        m_UfoRigidbody->setConstraints(eng::FreezeNone);
    }
    if (b_FlyBodyAlign)
        a_CarBody->SetOrientation(m_UfoRigidbody->velocity());
}

void Ufo::onTriggerEnter(eng::Collider& other) {
    if (!isLand(other))
        return;
    // Only the first touch in flight counts; a Land trigger during the run-up just sets b_Landing.
    if (en_UfoState == enum_UfoState::UFO_FLY && !b_LandFx) {
        if (SoundManager::instance)
            SoundManager::instance->PlaySfxSound(enumSoundType::UFO_LAND);
        // The harder it comes down, the more the camera shakes.
        if (CameraEffects* camera = CameraEffects::instance; camera && m_UfoRigidbody)
            camera->Kick(std::abs(m_UfoRigidbody->velocity().y));
        b_FlyBodyAlign = false;
        b_LandFx = true;
        a_CarBody->SetOrientation(glm::vec3(0.0f));
        if (!b_FreeRegDol)
            ReleaseRagDol();
    }
    b_Landing = true;
}

void Ufo::onTriggerExit(eng::Collider& other) {
    if (isLand(other))
        b_Landing = false;
}

void Ufo::StartAcceleration() {
    en_UfoState = enum_UfoState::UFO_ACCELERATION;
    m_PlayerAnimator->SetMove_start();
    a_CarBody->SetStart();
}

void Ufo::SetAcceleration(float f_ForceZ) {
    v_RelativeForce.z = f_ForceZ;
    m_ConstForce->setRelativeForce(v_RelativeForce);
}

void Ufo::SetRelativeForce(const glm::vec3& v_SetRelativeForce) {
    v_RelativeForce = v_SetRelativeForce;
    m_ConstForce->setRelativeForce(v_RelativeForce);
}

void Ufo::SetFly() {
    en_UfoState = enum_UfoState::UFO_FLY;
    a_CarBody->SetFly();
    // Adding the clock turns the delay into a deadline, so call this once per flight: a second
    // call before the switch would add the clock again and postpone it.
    f_ChangeColliderTime += static_cast<float>(scene().time().time());
}

void Ufo::SetJump(const glm::vec3& v_JumpForce) {
    SetFly();
    // Scales per axis, so an axis at rest stays at rest: (0, 2, 20) times (1, 3, 1.5) gives (0, 6,
    // 30).
    m_UfoRigidbody->setVelocity(m_UfoRigidbody->velocity() * v_JumpForce);
    m_ConstForce->setRelativeForce(glm::vec3(0.0f));
}

void Ufo::BoosterAdd() {
    if (!m_BoosterPref)
        return;
    m_LeftBooster = &scene().instantiate(m_BoosterPref, t_LeftBooster->position(), t_LeftBooster->rotation(),
                                         t_LeftBooster);
    m_RightBooster = &scene().instantiate(m_BoosterPref, t_RightBooster->position(),
                                          t_RightBooster->rotation(), t_RightBooster);
    if (GameParameter::instace)
        GameParameter::instace->fBoost = 1.0f;
    b_BoostDock = true;
}

void Ufo::Undock(eng::Handle<eng::GameObject>& booster, eng::Handle<eng::GameObject>& dropped) {
    if (eng::GameObject* object = booster.get()) {
        object->transform().setParent(nullptr, true);
        if (eng::Rigidbody* body = object->getComponent<eng::Rigidbody>())
            body->setKinematic(false);
        // Stored before the vehicle's own handle is emptied, or Rest could no longer find the
        // booster.
        dropped = eng::Handle<eng::GameObject>(object);
    }
    booster.reset();
}

void Ufo::BoosterUndock() {
    // From here SetBoosterFx ignores its calls, so an exhaust that should stop has to be switched
    // off before the undocking.
    b_BoostDock = false;
    Undock(m_LeftBooster, m_DroppedBoosters[0]);
    Undock(m_RightBooster, m_DroppedBoosters[1]);
}

void Ufo::SetBoosterFx(bool b_BoosterEnable) {
    // b_BoosterWork remembers the exhaust state, so repeating the same request every frame starts
    // or stops nothing twice.
    if (b_BoosterEnable && b_BoostDock && !b_BoosterWork) {
        b_BoosterWork = true;
        setExhaust(m_LeftBooster, true);
        setExhaust(m_RightBooster, true);
    }
    if (b_BoostDock && !b_BoosterEnable && b_BoosterWork) {
        b_BoosterWork = false;
        setExhaust(m_LeftBooster, false);
        setExhaust(m_RightBooster, false);
    }
}

void Ufo::ReleaseRagDol() {
    eng::GameObject* driver = m_RegDol.get();
    if (b_FreeRegDol || !driver)
        return;
    b_FreeRegDol = true;
    const glm::vec3 v = m_UfoRigidbody->velocity();
    // The driver leaves 1 faster upwards than the vehicle: at (0, -4, 20) the limbs get (0, -3,
    // 20), and the pelvis, at 1.1 times that, (0, -3.3, 22).
    if (RagdollHandler* ragdoll = driver->getComponent<RagdollHandler>())
        ragdoll->SetRagdoll_State(true, glm::vec3(v.x, v.y + 1.0f, v.z));
    driver->transform().setParent(nullptr, true);
    b_FlyBodyAlign = false;
}

void Ufo::RestRagDol() {
    eng::GameObject* driver = m_RegDol.get();
    if (!b_FreeRegDol || !driver)
        return;
    if (RagdollHandler* ragdoll = driver->getComponent<RagdollHandler>())
        ragdoll->SetRest();
}

void Ufo::Rest() {
    RestRagDol();
    if (m_UfoRigidbody)
        m_UfoRigidbody->sleep();
    // Boosters still docked are not listed here; an entry whose object has been destroyed gives
    // null and is skipped.
    for (const auto& booster : m_DroppedBoosters)
        if (eng::GameObject* object = booster.get())
            if (eng::Rigidbody* body = object->getComponent<eng::Rigidbody>())
                body->sleep();
}

} // namespace game
