// Prefabs of the player's vehicle and the level camera rig, for every scene that runs a run: the car
// of primitives with its wheels, colliders, body, boosters and driver rag-doll, and a camera that
// follows it and, once thrown, the driver.
// Tested by tests/content/vehicle_scenario_test.cpp (the colliders, tags, boosters and rag-doll the run and
// the triggers need; a wheel radius of 0 or less refused with nothing built; the camera turning to the thrown
// driver), tests/content/level_scene_test.cpp (the selected vehicle's paint) and
// tests/content/market_screens_test.cpp.
#pragma once

#include "content/vehicle_tuning.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "vehicle/ufo.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>

namespace eng {
class Camera;
}

namespace content {

struct VehicleSettings {
    std::string name = "Ufo";
    // Radius of all four wheels; the wheel meshes are sized from it and the car body turns them by it.
    float wheelRadius = 0.4f;
    // The look: nothing here reaches a collider or the body, so every vehicle drives the same.
    glm::vec4 paint{0.86f, 0.16f, 0.12f, 1.0f};
    glm::vec4 trim{0.55f, 0.08f, 0.07f, 1.0f};
    float chassisHeight = 0.45f;
    bool spoiler = false;
    VehicleTuning tuning;
};

// What a run needs of the vehicle it built.
struct VehicleParts {
    eng::GameObject* root = nullptr;
    game::Ufo* ufo = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::Rigidbody* pelvis = nullptr;        // the driver's body whose rest ends the run
    eng::GameObject* cameraTarget = nullptr; // what the camera should look at first
};

// The vehicle with the centre of its run-up capsule at `start` (0.45 m above the ground it stands on).
// Refuses settings it cannot build (a wheel radius of 0 or less) with an error naming the prefab, and
// then builds nothing.
std::optional<VehicleParts> buildVehicle(eng::Scene& scene, const glm::vec3& start,
                                         const VehicleSettings& settings = {});

// The painted body of the car under `carBody`, on an object of its own ("Look"), so a new selection
// can replace it without touching the colliders or the driver.
eng::GameObject& buildVehicleLook(eng::Scene& scene, eng::Transform& carBody, const VehicleSettings& look);

// One rocket booster: a kinematic body that falls once dropped, and its exhaust.
eng::GameObject& buildBooster(eng::Scene& scene);

// Height of the run-up capsule's centre above the ground.
inline constexpr float kVehicleRideHeight = 0.45f;

struct CameraRig {
    eng::GameObject* camera = nullptr;
    eng::Camera* view = nullptr;
    eng::GameObject* target = nullptr;
};

// The level camera: it follows the vehicle from behind and above with smoothing, and switches to the
// driver when the driver is thrown out.
CameraRig buildCameraRig(eng::Scene& scene, const VehicleParts& vehicle);

} // namespace content
