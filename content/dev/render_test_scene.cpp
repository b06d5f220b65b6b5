// "RenderTest": a ground, a few primitives in different colours, a 20 x 25 brick wall and a
// booster-like plume beside it (glowing core, sparks, smoke), to check the renderer (instancing,
// particles) before the game's own scenes exist. Space or a click recolours the
// sphere; Escape leaves.
// Tested by tests/app/run_window_test.cpp (its screenshot: a blue sky, green ground and bricks just where the
// wall stands), tests/content/steady_frame_test.cpp (507 instances and the plume's particles drawn without
// allocating) and boostrun.screenshot in tests/app/CMakeLists.txt (the exit status).
#include "content/dev/dev_scenes.h"
#include "content/primitives.h"
#include "platform/input/input.h"

#include "platform/anim/particle_system.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_look.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace content {
namespace {

// Polls the input once a frame while the scene runs. Fire1 needs a target and is ignored while
// m_Target is null; Back works either way.
class DemoControl : public eng::Component {
public:
    eng::MeshRenderer* m_Target = nullptr;
    void onUpdate() override {
        eng::Engine* e = engine();
        // Without an engine there is no input to poll and nothing to quit.
        if (!e)
            return;
        if (e->input().getButtonDown(eng::Button::Fire1) && m_Target) {
            // The exact float comparison works because the colour is assigned from these same two
            // constants: the sphere is built with kGold, so the first press gives kCoral and the
            // second kGold again. A target of some other colour would turn kGold first.
            m_Target->material.color = m_Target->material.color == kGold ? kCoral : kGold;
        }
        if (e->input().getButtonDown(eng::Button::Back))
            e->quit();
    }
    static constexpr glm::vec4 kGold{0.95f, 0.78f, 0.20f, 1.0f};
    static constexpr glm::vec4 kCoral{0.95f, 0.45f, 0.55f, 1.0f};
};

// A small deterministic variation per brick, so the wall reads as bricks and not as one slab.
float shade(int column, int row) {
    // The products are computed as int before the cast, so column must stay below 30: 29 *
    // 73856093 still fits in 31 bits, 30 * 73856093 does not, and signed overflow is undefined.
    // The wall's largest column is 19.
    std::uint32_t h =
        static_cast<std::uint32_t>(column * 73856093) ^ static_cast<std::uint32_t>(row * 19349663);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low eight bits give a factor from 0.88 (0) to 1.12 (255). For column 0, row 0 the hash
    // stays 0, so that brick gets 0.88 and a red of 0.64 * 0.88 = 0.563.
    return 0.88f + 0.24f * static_cast<float>(h & 0xffu) / 255.0f;
}

void buildWall(eng::Scene& scene) {
    constexpr int kColumns = 20, kRows = 25;
    constexpr float kPitchX = 0.8f, kPitchY = 0.3f, kDepth = 0.4f;
    eng::GameObject& wall = scene.createObject("BrickWall");
    // Half the width of 20 * 0.8 = 16 to the left, so the even rows run from x = -8 to 8 and brick
    // positions can be counted from 0 in the wall's own space.
    wall.transform().setLocalPosition({-0.5f * kColumns * kPitchX, 0.0f, 14.0f});
    for (int row = 0; row < kRows; ++row) {
        const float offset = (row % 2) * 0.5f * kPitchX; // running bond
        for (int column = 0; column < kColumns; ++column) {
            const float s = shade(column, row);
            eng::MeshRenderer& brick =
                primitive(scene, "Brick", eng::PrimitiveType::Box,
                          {offset + (column + 0.5f) * kPitchX, (row + 0.5f) * kPitchY, 0.0f},
                          {0.64f * s, 0.25f * s, 0.17f * s, 1.0f}, &wall.transform());
            // Each brick is smaller than its pitch by 0.05 across and 0.04 upwards, and these gaps
            // are the joints through which the mortar shows.
            brick.transform().setLocalScale({kPitchX - 0.05f, kPitchY - 0.04f, kDepth});
        }
    }
    // Mortar behind the joints.
    eng::MeshRenderer& mortar = primitive(scene, "Mortar", eng::PrimitiveType::Box,
                                          {0.5f * kColumns * kPitchX + 0.2f, 0.5f * kRows * kPitchY, 0.05f},
                                          {0.58f, 0.56f, 0.52f, 1.0f}, &wall.transform());
    // The slab is 0.3 deep around z = 0.05, so its front lies at -0.1, behind the brick fronts at
    // -0.2. Its centre at x = 8.2 splits the difference between the even rows (0 to 16) and the
    // odd rows (0.4 to 16.4).
    mortar.transform().setLocalScale({kColumns * kPitchX, kRows * kPitchY - 0.02f, kDepth - 0.1f});
}

// A rocket exhaust standing on end: a short-lived hot core that glows, sparks that fall back, and
// smoke that swells, rises and covers what is behind it.
void buildPlume(eng::Scene& scene) {
    eng::GameObject& plume = scene.createObject("Plume");
    plume.transform().setLocalPosition({11.0f, 0.3f, 12.0f});
    plume.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f}); // forward is up

    eng::ParticleSettings smoke;
    // The cap leaves headroom: 90 particles a second living at most 3.2 s make 288 at once. The
    // core (200 * 0.45 = 90 of 160) and the sparks (50 * 1.3 = 65 of 96) are sized the same way,
    // so raise the cap along with a rate or lifetime.
    smoke.maxParticles = 320;
    smoke.rate = 90.0f;
    smoke.lifetimeMin = 2.0f;
    smoke.lifetimeMax = 3.2f;
    smoke.speedMin = 1.6f;
    smoke.speedMax = 2.6f;
    smoke.coneAngle = 14.0f;
    smoke.startSize = 0.7f;
    smoke.endSize = 3.0f;
    smoke.startColor = {0.55f, 0.52f, 0.50f, 0.55f};
    smoke.endColor = {0.80f, 0.80f, 0.82f, 0.0f};
    smoke.acceleration = {0.4f, 0.0f, 0.0f}; // a light breeze
    smoke.seed = 11;
    eng::GameObject& smokeObject = scene.createObject("Smoke", &plume.transform());
    // The parent turns local z upwards, so this starts the smoke 0.6 above the core rather than in
    // front of it.
    smokeObject.transform().setLocalPosition({0.0f, 0.0f, 0.6f});
    smokeObject.addComponent<eng::ParticleSystem>(smoke);
    smokeObject.addComponent<eng::ParticleLook>(eng::ParticleBlend::Alpha);

    eng::ParticleSettings core;
    core.maxParticles = 160;
    core.rate = 200.0f;
    core.lifetimeMin = 0.25f;
    core.lifetimeMax = 0.45f;
    core.speedMin = 5.0f;
    core.speedMax = 7.0f;
    core.coneAngle = 6.0f;
    core.startSize = 0.9f;
    core.endSize = 0.2f;
    core.startColor = {1.0f, 0.70f, 0.30f, 0.45f};
    core.endColor = {1.0f, 0.30f, 0.05f, 0.0f};
    core.seed = 12;
    scene.createObject("Core", &plume.transform()).addComponent<eng::ParticleSystem>(core);

    eng::ParticleSettings sparks;
    sparks.maxParticles = 96;
    sparks.rate = 50.0f;
    sparks.lifetimeMin = 0.8f;
    sparks.lifetimeMax = 1.3f;
    sparks.speedMin = 5.0f;
    sparks.speedMax = 8.0f;
    sparks.coneAngle = 28.0f;
    sparks.startSize = 0.14f;
    sparks.endSize = 0.05f;
    sparks.startColor = {1.0f, 0.85f, 0.45f, 1.0f};
    sparks.endColor = {1.0f, 0.35f, 0.10f, 0.2f};
    // A spark rising at 5 turns round after 5 / 9.81 = 0.51 s, well inside its shortest life of
    // 0.8 s, so it is seen falling.
    sparks.acceleration = {0.0f, -9.81f, 0.0f};
    sparks.seed = 13;
    scene.createObject("Sparks", &plume.transform()).addComponent<eng::ParticleSystem>(sparks);
}

void buildRenderTest(eng::Scene& scene) {
    eng::GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.transform().setLocalPosition({0.0f, 5.0f, -16.0f});
    cameraObject.transform().setLocalEulerAngles({12.0f, 0.0f, 0.0f});
    eng::Camera& camera = cameraObject.addComponent<eng::Camera>();
    camera.fogDensity = 0.004f;

    eng::GameObject& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({42.0f, -35.0f, 0.0f});
    sun.addComponent<eng::Light>();

    eng::MeshRenderer& ground = primitive(scene, "Ground", eng::PrimitiveType::Plane, {0.0f, 0.0f, 300.0f},
                                          {0.36f, 0.56f, 0.27f, 1.0f});
    ground.transform().setLocalScale({200.0f, 1.0f, 70.0f}); // to the fogged horizon
    ground.castShadows = false;

    eng::MeshRenderer& box =
        primitive(scene, "Box", eng::PrimitiveType::Box, {-6.0f, 0.75f, 3.0f}, {0.22f, 0.42f, 0.90f, 1.0f});
    // Half of 1.5 is the 0.75 the box was placed at, so it rests on the ground; the sphere uses
    // the same pair of numbers. Change scale and height together.
    box.transform().setLocalScale(glm::vec3(1.5f));
    box.gameObject().addComponent<Spin>();
    eng::MeshRenderer& sphere =
        primitive(scene, "Sphere", eng::PrimitiveType::Sphere, {-2.5f, 0.75f, 1.0f}, DemoControl::kGold);
    sphere.transform().setLocalScale(glm::vec3(1.5f));
    primitive(scene, "Capsule", eng::PrimitiveType::Capsule, {2.0f, 1.0f, 1.0f}, {0.62f, 0.34f, 0.86f, 1.0f});
    primitive(scene, "Cylinder", eng::PrimitiveType::Cylinder, {5.5f, 1.0f, 3.0f},
              {0.20f, 0.75f, 0.72f, 1.0f});
    eng::MeshRenderer& glass =
        primitive(scene, "Glass", eng::PrimitiveType::Box, {0.0f, 0.6f, 6.0f}, {0.85f, 0.95f, 1.0f, 0.45f});
    glass.transform().setLocalScale({3.0f, 1.2f, 0.2f});
    // A pane with alpha 0.45 would otherwise throw a shadow as if it were solid.
    glass.castShadows = false;

    buildWall(scene);
    buildPlume(scene);

    eng::GameObject& control = scene.createObject("DemoControl");
    // The control keeps a plain pointer to the sphere's renderer, so the sphere has to be built
    // first and must not be destroyed while the control still updates.
    control.addComponent<DemoControl>().m_Target = &sphere;
}

} // namespace

void registerRenderTestScene(eng::SceneManager& scenes) {
    scenes.registerScene(kRenderTestScene, buildRenderTest);
}

} // namespace content
