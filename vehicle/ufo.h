// The controller of the player's vehicle: starts the run-up, applies the forward and boost forces,
// turns the vehicle into a free-flying body at the jump, docks and drops the two boosters and
// switches their exhaust, and throws the driver out as a rag-doll. It also keeps the car body
// aligned with the motion and watches "Land" triggers for the first landing after flight.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace game {

class CarBody;
class Npc_PlayerAnimator;

enum class enum_UfoState : std::int32_t {
    UFO_START = 0,
    UFO_ACCELERATION = 1,
    UFO_FLY = 2,
    UFO_LANDING = 3, // declared; nothing enters it
};

class Ufo : public eng::Component {
public:
    // World z the vehicle has to pass before a tap jump counts.
    static constexpr float kStartPointZ = -13.0f;

    CarBody* a_CarBody = nullptr;
    eng::ConstantForce* m_ConstForce = nullptr;
    glm::vec3 v_RelativeForce{0.0f};
    enum_UfoState en_UfoState = enum_UfoState::UFO_START;
    bool b_Landing = false;
    bool b_LandFx = false;
    bool b_StartPoint = false;
    eng::Rigidbody* m_UfoRigidbody = nullptr;
    eng::CapsuleCollider* m_MainStartCollider = nullptr;
    std::vector<eng::BoxCollider*> m_BodyCollider;
    bool b_StartBodyAlign = true;
    float f_BodyAlignSpeed = 0.5f;
    float f_UfoEventTime = 0.0f;
    bool b_FlyBodyAlign = true;
    // Builds one booster; empty means the vehicle has no boosters.
    eng::Prefab m_BoosterPref;
    // Handles: a dropped booster leaves the vehicle and may be destroyed by the level.
    eng::Handle<eng::GameObject> m_LeftBooster;
    eng::Handle<eng::GameObject> m_RightBooster;
    eng::Transform* t_LeftBooster = nullptr;
    eng::Transform* t_RightBooster = nullptr;
    float f_BoostTime = 3.0f;
    bool b_BoostDock = false;
    bool b_BoosterWork = false;
    // Handles: the driver leaves the vehicle when thrown.
    eng::Handle<eng::GameObject> m_RegDol;
    eng::Handle<eng::Rigidbody> m_RegDolRigidbody;
    bool b_FreeRegDol = false;
    Npc_PlayerAnimator* m_PlayerAnimator = nullptr;

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    void StartAcceleration();
    void SetAcceleration(float f_ForceZ);
    void SetRelativeForce(const glm::vec3& v_SetRelativeForce);
    void SetFly();
    void SetJump(const glm::vec3& v_JumpForce);
    void BoosterAdd();
    void BoosterUndock();
    void SetBoosterFx(bool b_BoosterEnable);
    void ReleaseRagDol();
    // The run is over: the vehicle, the boosters it dropped and the thrown driver sleep where they
    // are, so the results cost no simulation. A hit wakes whatever it touches.
    void Rest();
    // Only the thrown driver, at the moment the run ends on its rest.
    void RestRagDol();

    // Whether the switch from the run-up collider to the flight colliders is still to come; for
    // debug views and tests.
    bool colliderChangePending() const { return b_ChangeCollider; }

private:
    void UpdateAcceleration(float dt);
    void UpdateFly(double clock);
    void Undock(eng::Handle<eng::GameObject>& booster, eng::Handle<eng::GameObject>& dropped);

    float f_ChangeColliderTime = 0.5f;
    bool b_ChangeCollider = true;
    // Boosters that fell away (left, right), to be laid to rest with the vehicle; handles, as the level
    // may clear them. A fixed pair, so dropping them allocates nothing in the middle of a flight.
    std::array<eng::Handle<eng::GameObject>, 2> m_DroppedBoosters;
    float f_CurentBoostTime = 0.0f; // kept with the other boost fields; the level owns the boost time
};

} // namespace game
