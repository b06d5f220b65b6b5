#include "content/vehicle_prefab.h"

#include "camera/camera_effects.h"
#include "camera/camera_handler.h"
#include "camera/set_to_point.h"
#include "core/collider_tags.h"
#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/particle_system.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/joint.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_look.h"
#include "vehicle/body_rotation.h"
#include "vehicle/car_body.h"
#include "vehicle/npc_player_animator.h"
#include "vehicle/particle_list.h"
#include "vehicle/ragdoll_handler.h"
#include "vehicle/ufo_booster.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>

namespace content {

namespace {

constexpr glm::vec4 kPaint{0.86f, 0.16f, 0.12f, 1.0f};
constexpr glm::vec4 kPaintDark{0.55f, 0.08f, 0.07f, 1.0f};
constexpr glm::vec4 kGlass{0.55f, 0.75f, 0.92f, 0.75f};
constexpr glm::vec4 kTyre{0.08f, 0.08f, 0.09f, 1.0f};
constexpr glm::vec4 kRim{0.78f, 0.78f, 0.80f, 1.0f};
constexpr glm::vec4 kChrome{0.70f, 0.72f, 0.75f, 1.0f};
constexpr glm::vec4 kSuit{0.98f, 0.70f, 0.10f, 1.0f};
constexpr glm::vec4 kSkin{0.93f, 0.74f, 0.60f, 1.0f};
constexpr glm::vec4 kHelmet{0.15f, 0.35f, 0.85f, 1.0f};
constexpr glm::vec4 kBoots{0.20f, 0.14f, 0.10f, 1.0f};

const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

glm::quat degrees(float angle, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(angle), axis);
}

// A mesh on its own child object, so its scale never reaches the colliders of the parent.
eng::MeshRenderer& mesh(eng::Scene& scene, const char* name, eng::Transform& parent, eng::PrimitiveType type,
                        const glm::vec3& at, const glm::vec3& scale, const glm::vec4& color,
                        const glm::quat& rotation = kIdentity) {
    eng::GameObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(rotation);
    o.transform().setLocalScale(scale);
    return o.addComponent<eng::MeshRenderer>(type, color);
}

// A wheel: the pivot the car body spins about its x axis, with a tyre and a hub laid along x.
eng::Transform& wheel(eng::Scene& scene, const char* name, eng::Transform& body, const glm::vec3& at,
                      float radius) {
    eng::GameObject& pivot = scene.createObject(name, &body);
    pivot.transform().setLocalPosition(at);
    const glm::quat alongX = degrees(90.0f, {0.0f, 0.0f, 1.0f});
    mesh(scene, "Tyre", pivot.transform(), eng::PrimitiveType::Cylinder, {},
         {2.0f * radius, 0.15f, 2.0f * radius}, kTyre, alongX);
    mesh(scene, "Hub", pivot.transform(), eng::PrimitiveType::Cylinder, {}, {radius, 0.16f, radius}, kRim,
         alongX);
    // A spoke, so the spin shows.
    mesh(scene, "Spoke", pivot.transform(), eng::PrimitiveType::Box, {0.0f, 0.0f, 0.0f},
         {0.34f, 0.12f * radius, 1.6f * radius}, kRim);
    return pivot.transform();
}

enum class Shape { Box, Capsule, Sphere };

struct LimbDef {
    const char* name;
    const char* tag;
    glm::vec3 at; // in the parent limb's space
    Shape shape;
    glm::vec3 size; // box: extents; capsule: (radius, full height, 0) along y; sphere: (radius, 0, 0)
    glm::vec4 color;
    glm::vec3 anchor; // joint pivot in the limb's own space
    float swing = 40.0f;
    float twist = 20.0f;
};

eng::Rigidbody& limb(eng::Scene& scene, eng::Transform& parent, eng::Rigidbody* joinedTo, const LimbDef& def,
                     const VehicleTuning& tuning, const glm::quat& rotation = kIdentity) {
    eng::GameObject& o = scene.createObject(def.name, &parent);
    o.setTag(def.tag);
    o.transform().setLocalPosition(def.at);
    o.transform().setLocalRotation(rotation);
    switch (def.shape) {
    case Shape::Box:
        o.addComponent<eng::BoxCollider>().setSize(def.size);
        mesh(scene, "Look", o.transform(), eng::PrimitiveType::Box, {}, def.size, def.color);
        break;
    case Shape::Capsule: {
        auto& c = o.addComponent<eng::CapsuleCollider>();
        c.setRadius(def.size.x);
        c.setHeight(def.size.y);
        mesh(scene, "Look", o.transform(), eng::PrimitiveType::Capsule, {},
             {2.0f * def.size.x, 0.5f * def.size.y, 2.0f * def.size.x}, def.color);
        break;
    }
    case Shape::Sphere:
        o.addComponent<eng::SphereCollider>().setRadius(def.size.x);
        mesh(scene, "Look", o.transform(), eng::PrimitiveType::Sphere, {}, glm::vec3(2.0f * def.size.x),
             def.color);
        break;
    }
    eng::Rigidbody& body = o.addComponent<eng::Rigidbody>();
    body.setDrag(tuning.limbDrag);
    body.setAngularDrag(tuning.limbAngularDrag);
    if (joinedTo) {
        auto& joint = o.addComponent<eng::ConeTwistJoint>();
        joint.setConnectedBody(joinedTo);
        joint.setAnchor(def.anchor);
        joint.setAxes({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        joint.setLimits(def.swing, def.swing, def.twist);
    }
    return body;
}

// The driver's clip at the run-up: a wave of the right arm and a nod, about a second long.
std::shared_ptr<eng::AnimationClip> startClip() {
    auto clip = std::make_shared<eng::AnimationClip>("start", eng::WrapMode::Once);
    const char* arm = "Pelvis/Chest/UpperArmR";
    const char* head = "Pelvis/Chest/Head";
    const glm::vec3 side{0.0f, 0.0f, 1.0f};
    clip->rotation(arm, 0.0f, kIdentity)
        .rotation(arm, 0.3f, degrees(150.0f, side))
        .rotation(arm, 0.55f, degrees(120.0f, side))
        .rotation(arm, 0.8f, degrees(150.0f, side))
        .rotation(arm, 1.2f, kIdentity);
    clip->rotation(head, 0.0f, kIdentity)
        .rotation(head, 0.4f, degrees(-15.0f, {1.0f, 0.0f, 0.0f}))
        .rotation(head, 1.2f, kIdentity);
    return clip;
}

// The seated driver of about 1.4 m: eleven limbs on joints. Limbs that may finish a run carry
// "Player"; the torso and head carry "RagDol", which breakable walls test.
eng::GameObject& buildDriver(eng::Scene& scene, eng::Transform& seat, const VehicleTuning& tuning,
                             eng::Rigidbody*& pelvisOut) {
    eng::GameObject& driver = scene.createObject("Driver", &seat);
    driver.transform().setLocalPosition({0.0f, 0.5f, -0.55f});

    eng::Rigidbody& pelvis =
        limb(scene, driver.transform(), nullptr,
             {"Pelvis", game::tag::kPlayer, {}, Shape::Box, {0.34f, 0.18f, 0.24f}, kSuit, {}}, tuning);
    eng::Rigidbody& chest = limb(scene, pelvis.transform(), &pelvis,
                                 {"Chest",
                                  game::tag::kRagDol,
                                  {0.0f, 0.32f, 0.0f},
                                  Shape::Box,
                                  {0.40f, 0.42f, 0.24f},
                                  kSuit,
                                  {0.0f, -0.23f, 0.0f},
                                  25.0f,
                                  15.0f},
                                 tuning);
    limb(scene, chest.transform(), &chest,
         {"Head",
          game::tag::kRagDol,
          {0.0f, 0.38f, 0.0f},
          Shape::Sphere,
          {0.15f, 0.0f, 0.0f},
          kHelmet,
          {0.0f, -0.17f, 0.0f},
          35.0f,
          30.0f},
         tuning);
    // Capsules stand along their own y axis; a limb turned by this lies along the car (+z).
    const glm::quat forward = degrees(90.0f, {1.0f, 0.0f, 0.0f});
    for (float side : {-1.0f, 1.0f}) {
        const bool right = side > 0.0f;
        // Upper arms hang from the shoulders, forearms reach forward to the wheel.
        LimbDef upperArm{right ? "UpperArmR" : "UpperArmL",
                         game::tag::kPlayer,
                         {0.27f * side, 0.02f, 0.0f},
                         Shape::Capsule,
                         {0.065f, 0.30f, 0.0f},
                         kSuit,
                         {0.0f, 0.15f, 0.0f},
                         70.0f};
        eng::Rigidbody& upper = limb(scene, chest.transform(), &chest, upperArm, tuning);
        LimbDef lowerArm{right ? "LowerArmR" : "LowerArmL",
                         game::tag::kPlayer,
                         {0.0f, -0.15f, 0.14f},
                         Shape::Capsule,
                         {0.055f, 0.28f, 0.0f},
                         kSkin,
                         {0.0f, -0.14f, 0.0f},
                         60.0f};
        limb(scene, upper.transform(), &upper, lowerArm, tuning, forward);
        // Legs stretch forward over the floor of the car, thigh then shin.
        LimbDef upperLeg{right ? "UpperLegR" : "UpperLegL",
                         game::tag::kPlayer,
                         {0.10f * side, -0.02f, 0.25f},
                         Shape::Capsule,
                         {0.08f, 0.40f, 0.0f},
                         kSuit,
                         {0.0f, -0.2f, 0.0f},
                         50.0f};
        eng::Rigidbody& thigh = limb(scene, pelvis.transform(), &pelvis, upperLeg, tuning, forward);
        LimbDef lowerLeg{right ? "LowerLegR" : "LowerLegL",
                         game::tag::kPlayer,
                         {0.0f, 0.39f, 0.0f},
                         Shape::Capsule,
                         {0.07f, 0.38f, 0.0f},
                         kBoots,
                         {0.0f, -0.19f, 0.0f},
                         45.0f};
        limb(scene, thigh.transform(), &thigh, lowerLeg, tuning);
    }

    // The thrown driver's reach for jackpots and coins ("Ball"); off while riding, like every limb
    // collider, and switched on with them by the throw.
    eng::GameObject& reach = scene.createObject("BallReach", &pelvis.transform());
    reach.setTag(game::tag::kBall);
    auto& reachVolume = reach.addComponent<eng::SphereCollider>();
    reachVolume.setRadius(0.6f);
    reachVolume.setTrigger(true);

    driver.addComponent<game::RagdollHandler>().PelvisRigidbodies = &pelvis;
    auto& animation = driver.addComponent<eng::Animation>();
    animation.addClip(startClip());
    animation.setPlayAutomatically(false);
    auto& animator = driver.addComponent<game::Npc_PlayerAnimator>();
    animator.move_start.s_AnimationName = "start";
    animator.move_start.speedAnimation = 1.0f;
    pelvisOut = &pelvis;
    return driver;
}

// Follows the vehicle until the driver is thrown, then the driver: the run ends when the driver
// comes to rest, so that is what the player wants to watch; the vehicle may roll on out of view.
class FollowThrownDriver : public eng::Component {
public:
    eng::Handle<game::Ufo> m_Ufo;
    eng::Handle<eng::GameObject> m_Driver;
    game::SetToPoint* m_Point = nullptr;
    bool b_Switched = false;

    void onUpdate() override {
        game::Ufo* ufo = m_Ufo.get();
        if (b_Switched || !ufo || !ufo->b_FreeRegDol || !m_Point || !m_Driver)
            return;
        b_Switched = true;
        m_Point->m_Transform = m_Driver;
    }
};

bool usableRadius(float r) {
    return std::isfinite(r) && r > 0.0f;
}

} // namespace

eng::GameObject& buildBooster(eng::Scene& scene) {
    eng::GameObject& root = scene.createObject("Booster");
    root.addComponent<game::UfoBooster>();
    eng::Rigidbody& body = root.addComponent<eng::Rigidbody>();
    body.setKinematic(true);
    body.setMass(0.4f);
    body.setAngularDrag(0.5f);
    auto& collider = root.addComponent<eng::CapsuleCollider>();
    collider.setDirection(eng::Axis::Z);
    collider.setRadius(0.2f);
    collider.setHeight(1.3f);

    const glm::quat alongZ = degrees(90.0f, {1.0f, 0.0f, 0.0f});
    mesh(scene, "Tube", root.transform(), eng::PrimitiveType::Cylinder, {0.0f, 0.0f, 0.0f},
         {0.4f, 0.5f, 0.4f}, {0.92f, 0.92f, 0.95f, 1.0f}, alongZ);
    mesh(scene, "Nose", root.transform(), eng::PrimitiveType::Sphere, {0.0f, 0.0f, 0.5f}, {0.4f, 0.4f, 0.55f},
         kPaint);
    mesh(scene, "Nozzle", root.transform(), eng::PrimitiveType::Cylinder, {0.0f, 0.0f, -0.58f},
         {0.3f, 0.1f, 0.3f}, {0.25f, 0.25f, 0.28f, 1.0f}, alongZ);
    for (float side : {-1.0f, 1.0f})
        mesh(scene, "Fin", root.transform(), eng::PrimitiveType::Box, {0.0f, 0.0f, -0.35f},
             {0.04f, 0.55f, 0.35f}, kPaintDark, degrees(45.0f * side, {0.0f, 0.0f, 1.0f}));

    // The exhaust blows backwards: a hot core and a trail of smoke, both off until the boost.
    eng::GameObject& nozzle = scene.createObject("Exhaust", &root.transform());
    nozzle.transform().setLocalPosition({0.0f, 0.0f, -0.65f});
    nozzle.transform().setLocalRotation(degrees(180.0f, {0.0f, 1.0f, 0.0f}));

    eng::ParticleSettings core;
    core.maxParticles = 120;
    core.rate = 160.0f;
    core.lifetimeMin = 0.15f;
    core.lifetimeMax = 0.3f;
    core.speedMin = 6.0f;
    core.speedMax = 9.0f;
    core.coneAngle = 6.0f;
    core.startSize = 0.45f;
    core.endSize = 0.1f;
    core.startColor = {1.0f, 0.75f, 0.30f, 0.9f};
    core.endColor = {1.0f, 0.25f, 0.05f, 0.0f};
    core.emitting = false;
    core.seed = 21;
    eng::GameObject& coreObject = scene.createObject("Flame", &nozzle.transform());
    auto& flame = coreObject.addComponent<eng::ParticleSystem>(core);

    eng::ParticleSettings smoke;
    smoke.maxParticles = 160;
    smoke.rate = 60.0f;
    smoke.lifetimeMin = 0.8f;
    smoke.lifetimeMax = 1.4f;
    smoke.speedMin = 1.0f;
    smoke.speedMax = 2.0f;
    smoke.coneAngle = 20.0f;
    smoke.startSize = 0.35f;
    smoke.endSize = 1.6f;
    smoke.startColor = {0.75f, 0.72f, 0.70f, 0.5f};
    smoke.endColor = {0.90f, 0.90f, 0.92f, 0.0f};
    smoke.emitting = false;
    smoke.seed = 22;
    eng::GameObject& smokeObject = scene.createObject("Smoke", &nozzle.transform());
    auto& trail = smokeObject.addComponent<eng::ParticleSystem>(smoke);
    smokeObject.addComponent<eng::ParticleLook>(eng::ParticleBlend::Alpha);

    auto& list = root.addComponent<game::ParticleList>();
    list.m_ParticleList = {&flame, &trail};
    return root;
}

eng::GameObject& buildVehicleLook(eng::Scene& scene, eng::Transform& carBody, const VehicleSettings& look) {
    eng::GameObject& lookObject = scene.createObject("Look", &carBody);
    eng::Transform& car = lookObject.transform();
    // The chassis keeps its floor where it is and grows or shrinks upwards; the bonnet sits on it.
    const float top = 0.05f - 0.5f * 0.45f + look.chassisHeight;
    mesh(scene, "Chassis", car, eng::PrimitiveType::Box, {0.0f, top - 0.5f * look.chassisHeight, 0.0f},
         {1.6f, look.chassisHeight, 3.5f}, look.paint);
    mesh(scene, "Hood", car, eng::PrimitiveType::Box, {0.0f, top + 0.025f, 1.05f}, {1.5f, 0.12f, 1.2f},
         look.trim);
    if (look.spoiler) {
        for (float side : {-1.0f, 1.0f})
            mesh(scene, "SpoilerPost", car, eng::PrimitiveType::Box, {0.5f * side, top + 0.15f, -1.55f},
                 {0.08f, 0.3f, 0.08f}, kChrome);
        mesh(scene, "Spoiler", car, eng::PrimitiveType::Box, {0.0f, top + 0.32f, -1.6f}, {1.5f, 0.06f, 0.4f},
             look.trim);
    }
    return lookObject;
}

namespace {

// The object the run moves: its body, the thrust the boosters give, and the run-up collider.
struct VehicleRoot {
    eng::GameObject& object;
    eng::Rigidbody& body;
    eng::ConstantForce& force;
    eng::CapsuleCollider& runUp;
};

VehicleRoot vehicleRoot(eng::Scene& scene, const VehicleSettings& settings, const glm::vec3& start) {
    const VehicleTuning& tuning = settings.tuning;
    eng::GameObject& root = scene.createObject(settings.name);
    root.setTag(game::tag::kUfo);
    root.transform().setPosition(start);
    eng::Rigidbody& body = root.addComponent<eng::Rigidbody>();
    body.setMass(tuning.mass);
    body.setDrag(tuning.drag);
    body.setAngularDrag(tuning.angularDrag);
    // Straight down the track on the run-up; flight frees every axis.
    body.setConstraints(eng::FreezeRotation | eng::FreezePositionX);
    auto& force = root.addComponent<eng::ConstantForce>();

    // The run-up collider: a capsule lying along the car, round at both ends so it takes the ramp.
    auto& runUp = root.addComponent<eng::CapsuleCollider>();
    runUp.setDirection(eng::Axis::Z);
    runUp.setRadius(kVehicleRideHeight);
    runUp.setHeight(3.4f);
    return VehicleRoot{root, body, force, runUp};
}

eng::BoxCollider& flightBox(eng::Scene& scene, eng::GameObject& root, const char* name, const glm::vec3& at,
                            const glm::vec3& size) {
    eng::GameObject& o = scene.createObject(name, &root.transform());
    o.setTag(game::tag::kUfo);
    o.transform().setLocalPosition(at);
    auto& box = o.addComponent<eng::BoxCollider>();
    box.setSize(size);
    box.setEnabled(false);
    return box;
}

// Flight colliders: the chassis and the bonnet, off until flight. Their top stays under the driver's
// seat: a thrown driver must not start inside the car.
std::vector<eng::BoxCollider*> flightColliders(eng::Scene& scene, eng::GameObject& root) {
    std::vector<eng::BoxCollider*> flight;
    flight.push_back(&flightBox(scene, root, "FlightChassis", {0.0f, -0.05f, 0.0f}, {1.6f, 0.7f, 3.5f}));
    flight.push_back(&flightBox(scene, root, "FlightNose", {0.0f, 0.2f, 1.2f}, {1.5f, 0.3f, 1.0f}));
    return flight;
}

// Sensors the track looks for: the car collects coins and nitro ("PlayerBound"), and bursts barrels
// and crosses the finish as the player ("Player").
void trackSensors(eng::Scene& scene, eng::GameObject& root) {
    for (const char* tag : {game::tag::kPlayerBound, game::tag::kPlayer}) {
        eng::GameObject& o = scene.createObject(tag, &root.transform());
        o.setTag(tag);
        auto& sensor = o.addComponent<eng::BoxCollider>();
        sensor.setSize({1.8f, 1.6f, 3.8f});
        sensor.setCenter({0.0f, 0.4f, 0.0f});
        sensor.setTrigger(true);
    }
}

// The visual car, turned by the car body; everything that rides sits on it.
eng::GameObject& carShell(eng::Scene& scene, eng::GameObject& root, const VehicleSettings& look) {
    eng::GameObject& carObject = scene.createObject("CarBody", &root.transform());
    eng::Transform& car = carObject.transform();
    buildVehicleLook(scene, car, look);
    mesh(scene, "Seat", car, eng::PrimitiveType::Box, {0.0f, 0.45f, -0.75f}, {0.7f, 0.6f, 0.2f},
         {0.15f, 0.15f, 0.17f, 1.0f});
    mesh(scene, "Windscreen", car, eng::PrimitiveType::Box, {0.0f, 0.62f, 0.45f}, {1.3f, 0.45f, 0.06f},
         kGlass, degrees(-20.0f, {1.0f, 0.0f, 0.0f}))
        .castShadows = false;
    mesh(scene, "BumperFront", car, eng::PrimitiveType::Box, {0.0f, -0.05f, 1.8f}, {1.7f, 0.2f, 0.15f},
         kChrome);
    mesh(scene, "BumperRear", car, eng::PrimitiveType::Box, {0.0f, -0.05f, -1.8f}, {1.7f, 0.2f, 0.15f},
         kChrome);
    for (float side : {-1.0f, 1.0f}) {
        mesh(scene, "Headlight", car, eng::PrimitiveType::Sphere, {0.55f * side, 0.1f, 1.76f},
             glm::vec3(0.22f), {1.0f, 0.97f, 0.8f, 1.0f})
            .material.unlit = true;
        mesh(scene, "Taillight", car, eng::PrimitiveType::Box, {0.6f * side, 0.12f, -1.76f},
             {0.3f, 0.12f, 0.05f}, {1.0f, 0.1f, 0.1f, 1.0f})
            .material.unlit = true;
    }
    return carObject;
}

// The car body that turns the shell and spins the four wheels it gets here.
game::CarBody& carBodyWithWheels(eng::Scene& scene, eng::GameObject& carObject, float r) {
    eng::Transform& car = carObject.transform();
    const float axleY = r - kVehicleRideHeight; // the wheels stand on the same ground as the capsule
    auto& carBody = carObject.addComponent<game::CarBody>();
    carBody.m_FrontWhellLeft = &wheel(scene, "WheelFL", car, {-0.85f, axleY, 1.15f}, r);
    carBody.m_FrontWhellRight = &wheel(scene, "WheelFR", car, {0.85f, axleY, 1.15f}, r);
    carBody.m_RearWhellLeft = &wheel(scene, "WheelRL", car, {-0.85f, axleY, -1.15f}, r);
    carBody.m_RearWhellRight = &wheel(scene, "WheelRR", car, {0.85f, axleY, -1.15f}, r);
    carBody.f_WheelFrontRadius = r;
    carBody.f_WheelRearRadius = r;
    return carBody;
}

eng::Transform& point(eng::Scene& scene, const char* name, eng::Transform& parent, const glm::vec3& at) {
    eng::GameObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o.transform();
}

struct BoosterDocks {
    eng::Transform& left;
    eng::Transform& right;
};

// Docking points clear of the flight boxes, so a docked (kinematic) booster never pushes the car.
BoosterDocks boosterDocks(eng::Scene& scene, eng::Transform& car) {
    eng::Transform& left = point(scene, "DockLeft", car, {-1.12f, 0.25f, -0.7f});
    eng::Transform& right = point(scene, "DockRight", car, {1.12f, 0.25f, -0.7f});
    return BoosterDocks{left, right};
}

// The parts the Ufo component drives, set as a scene editor would.
struct UfoParts {
    const VehicleRoot& root;
    std::vector<eng::BoxCollider*> flight;
    game::CarBody& carBody;
    BoosterDocks docks;
    eng::GameObject& driver;
    eng::Rigidbody* pelvis;
};

game::Ufo& ufoComponent(const UfoParts& parts) {
    auto& ufo = parts.root.object.addComponent<game::Ufo>();
    ufo.a_CarBody = &parts.carBody;
    ufo.m_ConstForce = &parts.root.force;
    ufo.m_UfoRigidbody = &parts.root.body;
    ufo.m_MainStartCollider = &parts.root.runUp;
    ufo.m_BodyCollider = parts.flight;
    ufo.m_BoosterPref = buildBooster;
    ufo.t_LeftBooster = &parts.docks.left;
    ufo.t_RightBooster = &parts.docks.right;
    ufo.m_RegDol = &parts.driver;
    ufo.m_RegDolRigidbody = parts.pelvis;
    ufo.m_PlayerAnimator = parts.driver.getComponent<game::Npc_PlayerAnimator>();
    return ufo;
}

} // namespace

std::optional<VehicleParts> buildVehicle(eng::Scene& scene, const glm::vec3& start,
                                         const VehicleSettings& settings) {
    // The car body divides the speed by the wheel circumference; refuse before anything is built.
    if (!usableRadius(settings.wheelRadius)) {
        eng::log::error("vehicle prefab '{}': wheel radius {} must be above 0; the vehicle is not built",
                        settings.name, settings.wheelRadius);
        return std::nullopt;
    }
    eng::Scene::BuildBatch batch(scene);
    const VehicleRoot root = vehicleRoot(scene, settings, start);
    std::vector<eng::BoxCollider*> flight = flightColliders(scene, root.object);
    trackSensors(scene, root.object);
    eng::GameObject& carObject = carShell(scene, root.object, settings);
    game::CarBody& carBody = carBodyWithWheels(scene, carObject, settings.wheelRadius);
    const BoosterDocks docks = boosterDocks(scene, carObject.transform());
    eng::Rigidbody* pelvis = nullptr;
    eng::GameObject& driver = buildDriver(scene, carObject.transform(), settings.tuning, pelvis);
    eng::Transform& cameraTarget = point(scene, "CameraTarget", root.object.transform(), {0.0f, 0.5f, 0.0f});
    game::Ufo& ufo = ufoComponent({root, std::move(flight), carBody, docks, driver, pelvis});
    return VehicleParts{&root.object, &ufo, &root.body, pelvis, &cameraTarget.gameObject()};
}

CameraRig buildCameraRig(eng::Scene& scene, const VehicleParts& vehicle) {
    eng::Scene::BuildBatch batch(scene);
    const glm::vec3 lookAt = vehicle.cameraTarget->transform().position();
    // Behind, above and a little to the left, looking down the track past the car.
    const glm::vec3 offset{-3.8f, 3.0f, -8.0f};

    eng::GameObject& target = scene.createObject("CameraFollowPoint");
    target.transform().setPosition(lookAt);
    auto& point = target.addComponent<game::SetToPoint>();
    point.m_Transform = vehicle.cameraTarget;

    eng::GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.transform().setPosition(lookAt + offset);
    cameraObject.transform().setRotation(game::LookRotation(glm::vec3(0.0f, 0.0f, 6.0f) - offset));
    auto& view = cameraObject.addComponent<eng::Camera>();
    view.fogDensity = 0.0035f;
    view.farClip = 800.0f;

    auto& handler = cameraObject.addComponent<game::CameraHandler>();
    handler.m_TransformTo = &target;
    handler.m_TransForm = &cameraObject;
    handler.m_CurentCamera = &cameraObject;
    handler.en_FlyCameraState = game::enum_FlyCameraState::FLY;
    handler.f_FlyCameraSpeed = 8.0f;

    auto& follow = cameraObject.addComponent<FollowThrownDriver>();
    follow.m_Ufo = vehicle.ufo;
    follow.m_Driver = vehicle.pelvis ? &vehicle.pelvis->gameObject() : nullptr;
    follow.m_Point = &point;
    // After the follow, so it shakes, widens and clears what the follow placed.
    cameraObject.addComponent<game::CameraEffects>().m_Target = &target;
    return CameraRig{&cameraObject, &view, &target};
}

} // namespace content
