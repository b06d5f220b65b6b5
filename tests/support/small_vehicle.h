// The small vehicle the vehicle and run tests drive: a body without gravity, a run-up capsule, one
// flight box (off), a car body, two docking points, a one-limb driver whose pelvis carries a
// "Player" box, and, if asked, a booster template with one exhaust emitter.
#pragma once

#include "core/collider_tags.h"
#include "platform/anim/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "vehicle/car_body.h"
#include "vehicle/npc_player_animator.h"
#include "vehicle/particle_list.h"
#include "vehicle/ragdoll_handler.h"
#include "vehicle/ufo.h"
#include "vehicle/ufo_booster.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace test {

// Builds a complete little vehicle in a scene and hands back pointers to the parts a test wants to
// steer or inspect. buildSmallVehicle creates the root object with its child objects, adds the
// physics and game components, and finally connects them through the fields of the Ufo component.
// The booster is not built along with the vehicle: the Ufo receives smallBooster as a function to
// call with a scene. The struct owns nothing, so its pointers are good only while the scene keeps
// those objects.
struct SmallVehicle {
    game::Ufo* ufo = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::ConstantForce* force = nullptr;
    eng::CapsuleCollider* runUpCollider = nullptr;
    eng::BoxCollider* flightCollider = nullptr;
    game::CarBody* carBody = nullptr;
    eng::GameObject* driver = nullptr;
    eng::Rigidbody* pelvis = nullptr;
};

// A kinematic booster with a switchable exhaust.
inline eng::GameObject& smallBooster(eng::Scene& s) {
    eng::GameObject& root = s.createObject("Booster");
    root.addComponent<game::UfoBooster>();
    eng::Rigidbody& rb = root.addComponent<eng::Rigidbody>();
    rb.setKinematic(true);
    rb.setUseGravity(false);
    eng::GameObject& exhaust = s.createObject("Exhaust", &root.transform());
    eng::ParticleSettings settings;
    // The emitter starts silent, so exhaust particles seen in a test come from code that switched
    // it on through the ParticleList below.
    settings.emitting = false;
    auto& emitter = exhaust.addComponent<eng::ParticleSystem>(settings);
    root.addComponent<game::ParticleList>().m_ParticleList.emplace_back(&emitter);
    return root;
}

// Built inside the caller's build batch. `carYawDegrees` turns the car body off straight, so its
// start alignment shows.
inline SmallVehicle buildSmallVehicle(eng::Scene& scene, const glm::vec3& at, bool withBoosters,
                                      float carYawDegrees = 0.0f) {
    SmallVehicle v;
    eng::GameObject& root = scene.createObject("Ufo");
    root.setTag(game::tag::kUfo);
    root.transform().setPosition(at);
    v.body = &root.addComponent<eng::Rigidbody>();
    v.body->setUseGravity(false);
    // With a zero threshold, slowness alone does not put the body to sleep, so a vehicle standing
    // at the start still answers to a force.
    v.body->setSleepThreshold(0.0f);
    v.body->setAngularDrag(0.0f);
    // Contacts can push the vehicle but not turn it, which keeps its heading predictable.
    v.body->setConstraints(eng::FreezeRotation);
    v.force = &root.addComponent<eng::ConstantForce>();
    v.runUpCollider = &root.addComponent<eng::CapsuleCollider>();
    v.runUpCollider->setDirection(eng::Axis::Z);
    eng::GameObject& box = scene.createObject("FlightBox", &root.transform());
    // The box sits on a child object, so it needs the vehicle's tag itself; the root's tag is not
    // on it.
    box.setTag(game::tag::kUfo);
    v.flightCollider = &box.addComponent<eng::BoxCollider>();
    // The capsule alone is live at first; the flight box waits until something enables it.
    v.flightCollider->setEnabled(false);

    eng::GameObject& carObject = scene.createObject("CarBody", &root.transform());
    // The yaw is about the vertical axis and relative to the root: 90 degrees turns the car body's
    // forward from +Z to +X.
    carObject.transform().setLocalRotation(glm::angleAxis(glm::radians(carYawDegrees), glm::vec3(0, 1, 0)));
    v.carBody = &carObject.addComponent<game::CarBody>();
    eng::GameObject& left = scene.createObject("DockLeft", &root.transform());
    left.transform().setLocalPosition({-1.5f, 0.0f, 0.0f});
    eng::GameObject& right = scene.createObject("DockRight", &root.transform());
    right.transform().setLocalPosition({1.5f, 0.0f, 0.0f});

    v.driver = &scene.createObject("Driver", &root.transform());
    v.driver->transform().setLocalPosition({0.0f, 0.5f, 0.0f});
    eng::GameObject& pelvisObject = scene.createObject("Pelvis", &v.driver->transform());
    // The tag goes on the object that holds the collider, not on the driver above it.
    pelvisObject.setTag(game::tag::kPlayer);
    pelvisObject.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.3f));
    v.pelvis = &pelvisObject.addComponent<eng::Rigidbody>();
    v.pelvis->setUseGravity(false);
    v.pelvis->setSleepThreshold(0.0f);
    v.driver->addComponent<game::RagdollHandler>().PelvisRigidbodies = v.pelvis;
    auto& animator = v.driver->addComponent<game::Npc_PlayerAnimator>();

    // Added once the parts it refers to exist; its fields are filled before returning, so they are
    // in place when the caller's batch closes.
    v.ufo = &root.addComponent<game::Ufo>();
    v.ufo->a_CarBody = v.carBody;
    v.ufo->m_MainStartCollider = v.runUpCollider;
    v.ufo->m_BodyCollider = {v.flightCollider};
    v.ufo->t_LeftBooster = &left.transform();
    v.ufo->t_RightBooster = &right.transform();
    // Without boosters the field keeps its default.
    if (withBoosters)
        v.ufo->m_BoosterPref = smallBooster;
    v.ufo->m_RegDol = v.driver;
    v.ufo->m_RegDolRigidbody = v.pelvis;
    v.ufo->m_PlayerAnimator = &animator;
    return v;
}

} // namespace test
