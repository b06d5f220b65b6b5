// The scenery beside the track: each kind of land patch stays beside the lane and inside its own
// stretch, carries no colliders, and every shipped level streams its land along with the camera rig's
// point; on a 5 km level the live scenery stays bounded and the land just ahead is always shown.
#include "content/land_scape_prefabs.h"
#include "content/level_scene.h"

#include "camera/set_to_point.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/localisation.h"
#include "run/land_scape_handler.h"
#include "run/level_settings.h"
#include "support/globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace content {
namespace {

std::vector<LevelData> shippedLevels() {
    return loadLevels(eng::ui::Localisation::defaultContentFolder());
}

void walk(eng::GameObject& o, const std::function<void(eng::GameObject&)>& fn) {
    fn(o);
    for (eng::Transform* child : o.transform().children())
        walk(child->gameObject(), fn);
}

game::LandScapeHandler* findHandler(eng::Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* h = o->getComponent<game::LandScapeHandler>())
            return h;
    return nullptr;
}

// The world-space box around a unit primitive drawn by `r` (the primitives fit in a box of half
// extents 0.5, 1, 0.5).
struct Bounds {
    glm::vec3 lo{1e9f}, hi{-1e9f};
};
Bounds boundsOf(const eng::MeshRenderer& r) {
    Bounds b;
    const glm::mat4& m = r.transform().localToWorld();
    for (float x : {-0.5f, 0.5f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-0.5f, 0.5f}) {
                const glm::vec3 p = glm::vec3(m * glm::vec4(x, y, z, 1.0f));
                b.lo = glm::min(b.lo, p);
                b.hi = glm::max(b.hi, p);
            }
    return b;
}

class PatchKinds : public ::testing::TestWithParam<LandScapeKind> {};

TEST_P(PatchKinds, StaysBesideTheLaneInItsOwnStretchWithoutColliders) {
    eng::Engine engine;
    const LevelLandScapePatch patch{GetParam(), 100.0f, 132.0f};
    eng::GameObject& root = buildLandScapePatch(engine.scene(), patch, LandColours{});
    EXPECT_FLOAT_EQ(root.transform().position().z, 132.0f) << "the handler tests the patch's far end";
    int renderers = 0, leftSide = 0, rightSide = 0;
    walk(root, [&](eng::GameObject& o) {
        EXPECT_EQ(o.getComponent<eng::Collider>(), nullptr) << o.name() << ": scenery must not collide";
        const auto* r = o.getComponent<eng::MeshRenderer>();
        if (!r)
            return;
        ++renderers;
        const Bounds b = boundsOf(*r);
        const glm::vec3 centre = r->transform().position();
        // Off the lane, the walls and the verge on either side; inside the ground's width.
        const float near = centre.x > 0.0f ? b.lo.x : -b.hi.x;
        const float far = centre.x > 0.0f ? b.hi.x : -b.lo.x;
        EXPECT_GE(near, kLandInner - 1e-3f) << o.name() << " reaches onto the track";
        EXPECT_LE(far, kLandOuter + 1e-3f) << o.name() << " reaches past the ground";
        EXPECT_GE(centre.z, patch.fromZ - 1e-3f) << o.name();
        EXPECT_LE(centre.z, patch.toZ + 1e-3f) << o.name();
        (centre.x > 0.0f ? rightSide : leftSide) += 1;
    });
    EXPECT_GE(renderers, 12) << "a patch is more than a plane";
    EXPECT_GT(leftSide, 0);
    EXPECT_GT(rightSide, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PatchKinds,
                         ::testing::Values(LandScapeKind::Fields, LandScapeKind::Village,
                                           LandScapeKind::Forest, LandScapeKind::Rocks, LandScapeKind::Lake,
                                           LandScapeKind::Stands));

TEST(LandScape, ShippedLevelsUseEveryKindWithStandsAtTheStart) {
    std::set<LandScapeKind> kinds;
    for (const LevelData& data : shippedLevels()) {
        SCOPED_TRACE(data.scene);
        EXPECT_EQ(data.landScape.startPatches.front().kind, LandScapeKind::Stands);
        EXPECT_LE(data.landScape.startPatches.front().fromZ, data.vehicleStartZ - 20.0f)
            << "land behind the car at the start";
        for (const auto* list : {&data.landScape.startPatches, &data.landScape.loopPatches})
            for (const auto& p : *list)
                kinds.insert(p.kind);
    }
    EXPECT_EQ(kinds.size(), 6u);
}

// The level scene with its physics, built from `data`.
struct LevelWorld {
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};

    explicit LevelWorld(const LevelData& data) {
        game::resetGlobalsForTest();
        const std::vector<LevelData> levels{data};
        registerLevelScenes(engine.scenes(), levels);
        engine.start(data.scene);
        engine.runFrame(0.02);
    }
    ~LevelWorld() { game::resetGlobalsForTest(); }
};

TEST(LandScape, EveryLevelStreamsItsLandWithTheCameraRigsPoint) {
    for (const LevelData& data : shippedLevels()) {
        SCOPED_TRACE(data.scene);
        LevelWorld world(data);
        game::LandScapeHandler* handler = findHandler(world.engine.scene());
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->i_To, static_cast<int>(38 + data.landScape.loopPatches.size()));
        ASSERT_TRUE(handler->m_CurentUfoPoint);
        EXPECT_NE(handler->m_CurentUfoPoint->getComponent<game::SetToPoint>(), nullptr)
            << "the point that copies the vehicle, then the thrown driver";
        EXPECT_GT(handler->counts().shown, 0);
        EXPECT_GT(handler->counts().hidden, 0) << "the land far ahead waits";
        game::LevelSettings* settings = nullptr;
        for (const auto& o : world.engine.scene().objects())
            if (auto* s = o->getComponent<game::LevelSettings>())
                settings = s;
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->SoundClip.size(), data.landScape.soundShots.size())
            << "the level's one-shot pool";
        EXPECT_FALSE(data.landScape.soundShots.empty());
    }
}

// Drives the rig's point down a 5 km version of the first level at 50 m/s.
TEST(LandScape, AFiveKilometreLevelKeepsItsSceneryBoundedAndTheLandAheadShown) {
    LevelData data = shippedLevels().front();
    data.trackLength = 5000.0f;
    data.finishZ = 4990.0f;
    LevelWorld world(data);
    eng::Scene& scene = world.engine.scene();
    game::LandScapeHandler* handler = findHandler(scene);
    ASSERT_NE(handler, nullptr);
    auto* follow = handler->m_CurentUfoPoint->getComponent<game::SetToPoint>();
    ASSERT_NE(follow, nullptr);
    eng::GameObject& car = scene.createObject("TestCar");
    follow->m_Transform = &car;

    std::vector<float> lengths;
    for (const auto* list : {&data.landScape.startPatches, &data.landScape.loopPatches})
        for (const auto& p : *list)
            lengths.push_back(p.toZ - p.fromZ);
    const std::size_t startObjects = scene.objectCount();
    std::size_t peak = 0;
    int checked = 0;
    for (float z = data.vehicleStartZ; z < data.trackLength; z += 50.0f * 0.02f) {
        car.transform().setPosition({0.0f, 1.0f, z});
        world.engine.runFrame(0.02);
        peak = std::max(peak, scene.objectCount());
        // The patch under the point 10 m ahead is there and shown.
        const float ahead = z + 10.0f;
        bool shown = false;
        for (std::size_t i = 0; i < handler->m_LandPatchList.size(); ++i)
            if (const eng::GameObject* p = handler->m_LandPatchList[i].get()) {
                const float to = p->transform().position().z;
                shown |= to - lengths[i] <= ahead && ahead < to && p->activeSelf();
            }
        ASSERT_TRUE(shown) << "no land shown at z " << ahead;
        ++checked;
    }
    EXPECT_GT(checked, 4000);
    EXPECT_LE(peak, startObjects + 1) << "the scenery never grows";
    int live = 0;
    for (const auto& h : handler->m_LandPatchList)
        live += static_cast<bool>(h);
    EXPECT_EQ(live, static_cast<int>(data.landScape.loopPatches.size()))
        << "only the looping patches are left";
    EXPECT_EQ(handler->counts().removed, 38);
}

} // namespace
} // namespace content
