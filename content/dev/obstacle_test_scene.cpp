// "ObstacleTest": a heavy box standing in for the vehicle is pushed down a short track through two
// brick walls, a crate, a barrel and a stone, with a camera riding beside it, to watch obstacles
// break, their pieces fly, tumble and settle, and the cleaner take them away behind. Escape leaves.
// Tested by tests/content/dev/obstacle_test_scene_test.cpp (driven through, its camera is never inside a
// brick), and what it shows by tests/content/obstacle_prefabs_test.cpp (a vehicle driven through a wall and
// a crate breaks both, and the pieces settle, sleep and are cleared).
#include "camera/camera_effects.h"
#include "content/dev/dev_scenes.h"
#include "content/obstacle_prefabs.h"
#include "content/primitives.h"
#include "core/collider_tags.h"
#include "platform/input/input.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "world/debris_cleaner.h"

#include <glm/gtc/quaternion.hpp>

namespace content {
namespace {

// Keeps the camera at an offset from its target, looking a little ahead of it; it never goes back,
// so the view settles once the target stops.
class RideAlong : public eng::Component {
public:
    eng::Handle<eng::GameObject> m_Target;
    glm::vec3 v_Offset{7.0f, 4.0f, -9.0f};
    glm::vec3 v_LookAhead{0.0f, 0.5f, 7.0f};
    void onLateUpdate() override {
        if (eng::Engine* e = engine(); e && e->input().getButtonDown(eng::Button::Back))
            e->quit();
        eng::GameObject* target = m_Target.get();
        if (!target)
            return;
        glm::vec3 at = target->transform().position();
        at.y = 0.0f;
        m_Z = std::max(m_Z, at.z);
        at.z = m_Z;
        const glm::vec3 eye = at + v_Offset;
        transform().setPosition(eye);
        transform().setRotation(
            glm::quatLookAtLH(glm::normalize(at + v_LookAhead - eye), {0.0f, 1.0f, 0.0f}));
    }

private:
    float m_Z = -1e9f;
};

void buildObstacleTest(eng::Scene& scene) {
    eng::GameObject& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({48.0f, -30.0f, 0.0f});
    sun.addComponent<eng::Light>();

    eng::MeshRenderer& ground = primitive(scene, "Ground", eng::PrimitiveType::Plane, {0.0f, 0.0f, 150.0f},
                                          {0.38f, 0.56f, 0.28f, 1.0f});
    ground.transform().setLocalScale({120.0f, 1.0f, 40.0f});
    ground.castShadows = false;
    eng::GameObject& floor = scene.createObject("Floor");
    floor.transform().setLocalPosition({0.0f, -0.5f, 150.0f});
    floor.addComponent<eng::BoxCollider>().setSize({240.0f, 1.0f, 500.0f});
    eng::MeshRenderer& road = primitive(scene, "Road", eng::PrimitiveType::Box, {0.0f, -0.04f, 150.0f},
                                        {0.45f, 0.43f, 0.40f, 1.0f});
    road.transform().setLocalScale({6.0f, 0.1f, 400.0f});
    road.castShadows = false;

    // The stand-in vehicle: "Ufo" on its body breaks walls and compounds; a "Player" volume on it
    // bursts barrels as the driver's collider does.
    eng::GameObject& pusher = scene.createObject("Pusher");
    pusher.setTag(game::tag::kUfo);
    pusher.transform().setLocalPosition({0.0f, 0.7f, -14.0f});
    pusher.addComponent<eng::MeshRenderer>(eng::PrimitiveType::Box, glm::vec4{0.20f, 0.42f, 0.92f, 1.0f});
    pusher.transform().setLocalScale({2.2f, 1.2f, 3.2f});
    pusher.addComponent<eng::BoxCollider>();
    auto& body = pusher.addComponent<eng::Rigidbody>();
    body.setMass(600.0f);
    body.setSleepThreshold(0.0f);
    body.setConstraints(eng::FreezeRotationY | eng::FreezeRotationZ);
    pusher.addComponent<eng::ConstantForce>().setForce({0.0f, 0.0f, 6000.0f});
    eng::GameObject& feel = scene.createObject("PlayerVolume", &pusher.transform());
    feel.setTag(game::tag::kPlayer);
    auto& feelBox = feel.addComponent<eng::BoxCollider>();
    feelBox.setTrigger(true);

    eng::GameObject& cleanerObject = scene.createObject("DebrisCleaner");
    auto& cleaner = cleanerObject.addComponent<game::DebrisCleaner>();
    cleaner.m_Target = &pusher;
    cleaner.f_BehindDistance = 45.0f;

    LevelWall first{0.0f, 10.0f, 12, 6, 3, 0, glm::vec3(0.0f)};
    buildBrickWall(scene, first, &cleaner);
    buildObstacle(scene, {LevelObjectKind::Crate, {-0.4f, 0.0f, 26.0f}, 2, 1}, &cleaner);
    buildObstacle(scene, {LevelObjectKind::Barrel, {1.6f, 0.0f, 30.0f}, 1, 1}, &cleaner);
    buildObstacle(scene, {LevelObjectKind::Stone, {-0.3f, 0.0f, 38.0f}, 2, 2}, &cleaner);
    LevelWall second{0.0f, 56.0f, 16, 8, 5, 0, {0.0f, 0.0f, 0.0f}};
    buildBrickWall(scene, second, &cleaner);

    eng::GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.addComponent<eng::Camera>().fogDensity = 0.004f;
    cameraObject.addComponent<RideAlong>().m_Target = &pusher;
    // Keeps the view clear of the walls and their flying bricks.
    cameraObject.addComponent<game::CameraEffects>().m_Target = &pusher;
}

} // namespace

void registerObstacleTestScene(eng::SceneManager& scenes) {
    scenes.registerScene(kObstacleTestScene, buildObstacleTest);
}

} // namespace content
