// The broken-wall scene: the box is pushed through both walls, and in no frame does the camera stand
// inside a brick (or nearer one than its near clip), nor does a brick it has not faded out hide the box,
// whether the brick still stands or flies. The test also makes sure bricks did come in the way of the
// camera's follow, so the camera had something to keep clear of.
#include "camera/camera_effects.h"
#include "content/dev/dev_scenes.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "support/globals.h"
#include "world/destructibles.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace content {
namespace {

// Whether a point lies inside a box collider, a little grown: the near clip plane stands that far
// in front of the camera.
constexpr float kNearClip = 0.3f;

bool inside(const eng::BoxCollider& box, const glm::vec3& point, float grow) {
    const glm::vec3 local = box.transform().inverseTransformPoint(point) - box.center();
    // The local frame carries the object's scale (the lengths of its axes); the margin is in metres.
    const glm::mat4& m = box.transform().localToWorld();
    const glm::vec3 scale{glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                          glm::length(glm::vec3(m[2]))};
    const glm::vec3 half = 0.5f * box.size() + grow / scale;
    return glm::all(glm::lessThanEqual(glm::abs(local), half));
}

TEST(ObstacleTestScene, TheCameraIsNeverInsideABrickWhileTheWallsBreak) {
    game::resetGlobalsForTest();
    eng::Engine engine;
    eng::PhysicsWorld physics(engine);
    registerObstacleTestScene(engine.scenes());
    engine.start(kObstacleTestScene);

    // Handles: the cleaner takes pieces away once they lie far behind.
    std::vector<eng::Handle<eng::BoxCollider>> bricks;
    for (const auto& object : engine.scene().objects())
        if (object->getComponent<game::WallBrick>())
            if (auto* box = object->getComponent<eng::BoxCollider>())
                bricks.emplace_back(box);
    ASSERT_GT(bricks.size(), 100u) << "both walls are built of bricks";

    game::CameraEffects* effects = game::CameraEffects::instance;
    ASSERT_NE(effects, nullptr);
    const eng::GameObject* box = effects->m_Target.get();
    ASSERT_NE(box, nullptr);
    auto isBrick = [](const std::optional<eng::RaycastHit>& hit) {
        return hit && hit->collider && hit->collider->gameObject().getComponent<game::WallBrick>();
    };
    auto brickNear = [&](const glm::vec3& at) {
        for (const auto& handle : bricks)
            if (const eng::BoxCollider* brick = handle.get(); brick && inside(*brick, at, kNearClip))
                return brick;
        return static_cast<const eng::BoxCollider*>(nullptr);
    };
    // What the follow alone would have shown: bricks in the way, or bricks at the lens.
    int followBlocked = 0, followInBricks = 0;
    for (int frame = 0; frame < 900; ++frame) {
        engine.runFrame(1.0 / 60.0);
        const glm::vec3 eye = effects->transform().position();
        const glm::vec3 followed = effects->followed();
        const glm::vec3 target = box->transform().position();
        followBlocked += isBrick(physics.lineCast(followed, target));
        followInBricks += brickNear(followed) != nullptr;

        const eng::BoxCollider* brick = brickNear(eye);
        ASSERT_EQ(brick, nullptr) << "frame " << frame << ": the camera at (" << eye.x << ", " << eye.y
                                  << ", " << eye.z << ") is inside " << brick->gameObject().name();
        // Faded out is not in the way.
        const std::optional<eng::RaycastHit> hit = physics.lineCast(eye, target);
        const eng::MeshRenderer* look =
            isBrick(hit) ? hit->collider->gameObject().getComponent<eng::MeshRenderer>() : nullptr;
        EXPECT_FALSE(look && look->enabled()) << "frame " << frame << ": a brick hides the box";
    }
    EXPECT_GT(followBlocked + followInBricks, 10) << "bricks came in the way of the follow";
}

} // namespace
} // namespace content
