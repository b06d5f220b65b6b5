#include "content/track.h"

#include "core/collider_tags.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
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

eng::GameObject& buildGround(eng::Scene& scene, float beginZ, float endZ, float width,
                             const glm::vec4& color) {
    eng::Scene::BuildBatch batch(scene);
    const float length = endZ - beginZ;
    const float middleZ = beginZ + 0.5f * length;
    // The collider takes the object's scale: a unit box scaled to the track.
    eng::GameObject& ground = block(scene, "Ground", {0.0f, -0.5f, middleZ}, {width, 1.0f, length}, color);
    ground.addComponent<eng::BoxCollider>();
    auto& groundLook = *ground.getComponent<eng::MeshRenderer>();
    groundLook.castShadows = false;
    groundLook.drawnLast = true; // the land, the lane and the track cover much of it
    // A lane down the middle, so speed and direction read at a glance.
    block(scene, "Lane", {0.0f, 0.005f, middleZ}, {6.0f, 0.01f, length}, {0.55f, 0.52f, 0.46f, 1.0f});
    // Markers every 10 m on either side, baked into one object per 100 m: a 5 km track would otherwise
    // be a thousand objects the frame walks, where a 500 m one is a hundred.
    const eng::Mesh& cube = *eng::Mesh::primitive(eng::PrimitiveType::Box);
    eng::MeshBuilder markers;
    const auto bakeMarkers = [&] {
        if (markers.empty())
            return;
        scene.createObject("Markers").addComponent<eng::MeshRenderer>().mesh = markers.build();
    };
    for (float z = beginZ + 5.0f; z < endZ; z += 10.0f) {
        for (float x : {-3.4f, 3.4f})
            markers.add(cube, glm::scale(glm::translate(glm::mat4(1.0f), {x, 0.15f, z}), glm::vec3(0.3f)),
                        {0.95f, 0.95f, 0.95f, 1.0f});
        if (markers.partCount() >= 20)
            bakeMarkers();
    }
    bakeMarkers();
    return ground;
}

eng::GameObject& buildLandPatch(eng::Scene& scene, float fromZ, float toZ, float width) {
    eng::Scene::BuildBatch batch(scene);
    // Thin, so only a vehicle touching the ground is inside it: a jump leaves it, a landing enters.
    eng::GameObject& land = scene.createObject("Land");
    land.setTag(game::tag::kLand);
    land.transform().setPosition({0.0f, 0.05f, 0.5f * (fromZ + toZ)});
    auto& trigger = land.addComponent<eng::BoxCollider>();
    trigger.setSize({width, 0.5f, toZ - fromZ});
    trigger.setTrigger(true);
    return land;
}

void buildStartGate(eng::Scene& scene, float z, float width) {
    eng::Scene::BuildBatch batch(scene);
    // The start line with a gate over it, high enough for the following camera to pass under.
    block(scene, "StartLine", {0.0f, 0.012f, z}, {width, 0.02f, 0.6f}, {1.0f, 1.0f, 1.0f, 1.0f})
        .getComponent<eng::MeshRenderer>()
        ->castShadows = false;
    for (float side : {-1.0f, 1.0f})
        block(scene, "GatePost", {4.5f * side, 3.75f, z}, {0.3f, 7.5f, 0.3f}, {0.2f, 0.2f, 0.22f, 1.0f});
    block(scene, "GateBanner", {0.0f, 7.6f, z}, {9.3f, 0.7f, 0.2f}, {0.95f, 0.75f, 0.1f, 1.0f});
}

RampParts buildRamp(eng::Scene& scene, float z, float slopeLength, float angleDegrees, float width) {
    eng::Scene::BuildBatch batch(scene);
    // A slab whose top surface rises from `z`. Static colliders do not touch each other, so it may
    // sink into the ground.
    const float angle = glm::radians(angleDegrees);
    const float thickness = 1.0f;
    const glm::vec3 topMiddle{0.0f, 0.5f * slopeLength * std::sin(angle),
                              z + 0.5f * slopeLength * std::cos(angle)};
    const glm::vec3 normal{0.0f, std::cos(angle), -std::sin(angle)};
    eng::GameObject& ramp = block(scene, "Ramp", topMiddle - 0.5f * thickness * normal,
                                  {width, thickness, slopeLength}, {0.80f, 0.55f, 0.25f, 1.0f});
    ramp.transform().setLocalRotation(glm::angleAxis(-angle, glm::vec3(1.0f, 0.0f, 0.0f)));
    ramp.addComponent<eng::BoxCollider>();
    // Stripes across the ramp.
    for (int i = 1; i < 4; ++i) {
        eng::GameObject& stripe = scene.createObject("RampStripe", &ramp.transform());
        stripe.transform().setLocalPosition({0.0f, 0.505f, -0.5f + 0.25f * static_cast<float>(i)});
        stripe.transform().setLocalScale({1.0f, 0.01f, 0.04f});
        stripe.addComponent<eng::MeshRenderer>(eng::PrimitiveType::Box, glm::vec4(0.95f, 0.95f, 0.95f, 1.0f));
    }
    return RampParts{&ramp, z + slopeLength * std::cos(angle), slopeLength * std::sin(angle)};
}

} // namespace content
