#include "content/track.h"

#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace content {

namespace {

eng::GameObject& block(eng::Scene& scene, const char* name, const glm::vec3& at, const glm::vec3& size,
                       const glm::vec4& color, eng::Transform* parent = nullptr) {
    eng::GameObject& o = scene.createObject(name, parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    o.addComponent<eng::MeshRenderer>(eng::PrimitiveType::Box, color);
    return o;
}

} // namespace

TrackParts buildTestTrack(eng::Scene& scene, const TrackSettings& s) {
    eng::Scene::BuildBatch batch(scene);
    TrackParts parts;
    const float middleZ = s.beginZ + 0.5f * s.length;

    // The collider takes the object's scale: a unit box scaled to the track.
    eng::GameObject& ground = block(scene, "Ground", {0.0f, -0.5f, middleZ}, {s.width, 1.0f, s.length},
                                    {0.36f, 0.56f, 0.27f, 1.0f});
    ground.addComponent<eng::BoxCollider>();
    ground.getComponent<eng::MeshRenderer>()->castShadows = false;
    parts.ground = &ground;
    // A lane down the middle, so speed and direction read at a glance.
    block(scene, "Lane", {0.0f, 0.005f, middleZ}, {6.0f, 0.01f, s.length}, {0.55f, 0.52f, 0.46f, 1.0f});
    for (float z = s.beginZ + 5.0f; z < s.beginZ + s.length; z += 10.0f) {
        block(scene, "Marker", {-3.4f, 0.15f, z}, {0.3f, 0.3f, 0.3f}, {0.95f, 0.95f, 0.95f, 1.0f});
        block(scene, "Marker", {3.4f, 0.15f, z}, {0.3f, 0.3f, 0.3f}, {0.95f, 0.95f, 0.95f, 1.0f});
    }

    // Thin, so only a vehicle touching the ground is inside it: a jump leaves it, a landing enters.
    eng::GameObject& land = scene.createObject("Land");
    land.setTag("Land");
    land.transform().setPosition({0.0f, 0.05f, middleZ});
    auto& trigger = land.addComponent<eng::BoxCollider>();
    trigger.setSize({s.width, 0.5f, s.length});
    trigger.setTrigger(true);
    parts.land = &land;

    // The start line with a gate over it, high enough for the following camera to pass under.
    block(scene, "StartLine", {0.0f, 0.012f, s.startLineZ}, {s.width, 0.02f, 0.6f}, {1.0f, 1.0f, 1.0f, 1.0f})
        .getComponent<eng::MeshRenderer>()
        ->castShadows = false;
    for (float side : {-1.0f, 1.0f})
        block(scene, "GatePost", {4.5f * side, 3.75f, s.startLineZ}, {0.3f, 7.5f, 0.3f},
              {0.2f, 0.2f, 0.22f, 1.0f});
    block(scene, "GateBanner", {0.0f, 7.6f, s.startLineZ}, {9.3f, 0.7f, 0.2f}, {0.95f, 0.75f, 0.1f, 1.0f});

    // The ramp: a slab whose top surface rises from the start line. Static colliders do not touch
    // each other, so it may sink into the ground.
    const float angle = glm::radians(s.rampAngle);
    const float thickness = 1.0f;
    const glm::vec3 topMiddle{0.0f, 0.5f * s.rampLength * std::sin(angle),
                              s.startLineZ + 0.5f * s.rampLength * std::cos(angle)};
    const glm::vec3 normal{0.0f, std::cos(angle), -std::sin(angle)};
    eng::GameObject& ramp = block(scene, "Ramp", topMiddle - 0.5f * thickness * normal,
                                  {s.rampWidth, thickness, s.rampLength}, {0.80f, 0.55f, 0.25f, 1.0f});
    ramp.transform().setLocalRotation(glm::angleAxis(-angle, glm::vec3(1.0f, 0.0f, 0.0f)));
    ramp.addComponent<eng::BoxCollider>();
    parts.ramp = &ramp;
    parts.rampTopZ = s.startLineZ + s.rampLength * std::cos(angle);
    parts.rampTopY = s.rampLength * std::sin(angle);
    // Stripes across the ramp.
    for (int i = 1; i < 4; ++i) {
        eng::GameObject& stripe = scene.createObject("RampStripe", &ramp.transform());
        stripe.transform().setLocalPosition({0.0f, 0.505f, -0.5f + 0.25f * static_cast<float>(i)});
        stripe.transform().setLocalScale({1.0f, 0.01f, 0.04f});
        stripe.addComponent<eng::MeshRenderer>(eng::PrimitiveType::Box, glm::vec4(0.95f, 0.95f, 0.95f, 1.0f));
    }
    return parts;
}

} // namespace content
