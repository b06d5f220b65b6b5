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

// Reads the shipped level files afresh on each call and hands the list back by value, so a test
// may change its copy without touching another's.
std::vector<LevelData> shippedLevels() {
    return loadLevels(eng::ui::Localisation::defaultContentFolder());
}

// Calls fn on the object itself before going down to its children, depth first. An object without
// children therefore gets exactly one call, which is what lets the patch test count the objects it
// is made of.
void walk(eng::GameObject& o, const std::function<void(eng::GameObject&)>& fn) {
    fn(o);
    for (eng::Transform* child : o.transform().children())
        walk(child->gameObject(), fn);
}

// Returns the first handler in scene order, or null when the scene has none, so callers assert on
// the result before using it.
game::LandScapeHandler* findHandler(eng::Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* h = o->getComponent<game::LandScapeHandler>())
            return h;
    return nullptr;
}

// The kind of land is the only parameter; each run builds its own engine in the test body, so no
// kind sees what another one built.
class PatchKinds : public ::testing::TestWithParam<LandScapeKind> {};

// Every corner of the patch's baked meshes, in the world.
TEST_P(PatchKinds, StaysBesideTheLaneInItsOwnStretchWithoutColliders) {
    eng::Engine engine;
    const LevelLandScapePatch patch{GetParam(), 100.0f, 132.0f};
    const float length = patch.toZ - patch.fromZ;
    eng::GameObject& root = buildLandScapePatch(engine.scene(), patch, LandColours{});
    EXPECT_FLOAT_EQ(root.transform().position().z, 132.0f) << "the handler tests the patch's far end";
    int objects = 0, renderers = 0;
    std::size_t castingTriangles = 0;
    std::size_t triangles = 0, leftSide = 0, rightSide = 0, onTrack = 0, pastGround = 0, outOfStretch = 0;
    std::set<std::uint32_t> colours;
    walk(root, [&](eng::GameObject& o) {
        ++objects;
        EXPECT_EQ(o.getComponent<eng::Collider>(), nullptr) << o.name() << ": scenery must not collide";
        const auto* r = o.getComponent<eng::MeshRenderer>();
        if (!r)
            return;
        ++renderers;
        ASSERT_TRUE(r->mesh) << o.name();
        // Shadows come from the patch's coarser casting mesh alone, the same near and far.
        EXPECT_EQ(r->mesh->castingIndexCount(), 0u) << o.name();
        if (r->farMesh) {
            EXPECT_EQ(r->farMesh->castingIndexCount(), 0u) << o.name();
        }
        castingTriangles += r->castShadows && r->shadowMesh ? r->shadowMesh->castingIndexCount() / 3 : 0;
        triangles += r->mesh->triangleCount();
        const glm::mat4& m = r->transform().localToWorld();
        for (std::size_t i = 0; i < r->mesh->vertices().size(); ++i) {
            const glm::vec3 p(m * glm::vec4(r->mesh->vertices()[i].position, 1.0f));
            // Off the lane, the walls and the verge on either side; inside the ground's width.
            onTrack += std::abs(p.x) < kLandInner - 1e-3f ? 1 : 0;
            pastGround += std::abs(p.x) > kLandOuter + 1e-3f ? 1 : 0;
            // A hill or a crown at the end may lean into the next patch, never past its middle.
            outOfStretch += p.z < patch.fromZ - 0.5f * length || p.z > patch.toZ + 0.5f * length ? 1 : 0;
            (p.x > 0.0f ? rightSide : leftSide) += 1;
            const glm::u8vec4 c = r->mesh->colours().at(i);
            colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 |
                           c.b);
        }
    });
    EXPECT_EQ(onTrack, 0u) << "corners reaching onto the track";
    EXPECT_EQ(pastGround, 0u) << "corners past the ground";
    EXPECT_EQ(outOfStretch, 0u) << "corners beyond the patch's stretch";
    EXPECT_GE(triangles, 100u) << "a patch is more than a plane";
    EXPECT_GE(colours.size(), 3u) << "its parts keep their own colours";
    EXPECT_GT(leftSide, 0u);
    EXPECT_GT(rightSide, 0u);
    // Baked: the root alone draws it all, and the flat land throws no shadow.
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(renderers, 1);
    EXPECT_LT(castingTriangles, triangles);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PatchKinds,
                         ::testing::Values(LandScapeKind::Fields, LandScapeKind::Village,
                                           LandScapeKind::Forest, LandScapeKind::Rocks, LandScapeKind::Lake,
                                           LandScapeKind::Stands));

// Windows are single panels: wound the wrong way round they would face the fields and vanish.
TEST(LandScape, AVillagesWindowsFaceTheTrack) {
    eng::Engine engine;
    eng::GameObject& root =
        buildLandScapePatch(engine.scene(), {LandScapeKind::Village, 100.0f, 132.0f}, LandColours{});
    const eng::Mesh& mesh = *root.getComponent<eng::MeshRenderer>()->mesh;
    const glm::u8vec4 glass(89, 128, 166, 255); // the windows' blue
    int panes = 0;
    for (std::size_t t = 0; t < mesh.indices().size(); t += 3) {
        const std::uint32_t a = mesh.indices()[t], b = mesh.indices()[t + 1], c = mesh.indices()[t + 2];
        if (mesh.colours().at(a) != glass)
            continue;
        const glm::vec3& p = mesh.vertices()[a].position;
        // The normal the winding gives, which decides what is culled.
        const glm::vec3 wound = glm::normalize(
            glm::cross(mesh.vertices()[b].position - p, mesh.vertices()[c].position - p));
        EXPECT_GT(glm::dot(wound, glm::vec3(p.x > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f)), 0.99f) << p.x;
        EXPECT_GT(glm::dot(mesh.vertices()[a].normal, wound), 0.99f) << "lit as it is wound";
        ++panes;
    }
    EXPECT_GE(panes, 2 * 2 * 2 * 2) << "two windows of two triangles on each house, two houses a side";
}

TEST(LandScape, ShippedLevelsUseEveryKindWithStandsAtTheStart) {
    std::set<LandScapeKind> kinds;
    for (const LevelData& data : shippedLevels()) {
        SCOPED_TRACE(data.scene);
        EXPECT_EQ(data.landScape.startPatches.front().kind, LandScapeKind::Stands);
        // With a vehicle starting at -60, for instance, the first patch has to begin at -80 or
        // before.
        EXPECT_LE(data.landScape.startPatches.front().fromZ, data.vehicleStartZ - 20.0f)
            << "land behind the car at the start";
        for (const auto* list : {&data.landScape.startPatches, &data.landScape.loopPatches})
            for (const auto& p : *list)
                kinds.insert(p.kind);
    }
    // Six is the number of kinds the PatchKinds suite runs through; a new kind has to be added
    // there and here.
    EXPECT_EQ(kinds.size(), 6u);
}

// The level scene with its physics, built from `data`.
struct LevelWorld {
    // The engine is declared before the physics because the physics is built from it, and members
    // are destroyed in reverse, so the physics goes first.
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};

    explicit LevelWorld(const LevelData& data) {
        // The globals outlive a single test, so they are reset before the scene starts and again
        // in the destructor, whose body runs while the engine still exists.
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
        // The upper index covers both lists: 38 start patches plus the looping ones, which makes
        // 42 for a level with four loops.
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
    // This has to be a copy: the list is a temporary that is gone after this statement, and the
    // lengths are changed next.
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
    // From here the rig's point follows the test's own object, so the loop alone decides how far
    // the land has to stream.
    follow->m_Transform = &car;

    // Start patches first, then looping ones: the check below uses the same index for this list
    // and for the handler's, so the order must match.
    std::vector<float> lengths;
    for (const auto* list : {&data.landScape.startPatches, &data.landScape.loopPatches})
        for (const auto& p : *list)
            lengths.push_back(p.toZ - p.fromZ);
    // Counted after the test car was created, so the car does not use up the one extra object
    // allowed at the end.
    const std::size_t startObjects = scene.objectCount();
    std::size_t peak = 0;
    int checked = 0;
    // Each frame moves the point by 50 * 0.02 = 1 unit, so a start at -60 gives about 5060 frames.
    for (float z = data.vehicleStartZ; z < data.trackLength; z += 50.0f * 0.02f) {
        car.transform().setPosition({0.0f, 1.0f, z});
        world.engine.runFrame(0.02);
        peak = std::max(peak, scene.objectCount());
        // The patch under the point 10 m ahead is there and shown.
        const float ahead = z + 10.0f;
        bool shown = false;
        for (std::size_t i = 0; i < handler->m_LandPatchList.size(); ++i)
            if (const eng::GameObject* p = handler->m_LandPatchList[i].get()) {
                // The root stands at the patch's far end, so its start is found by subtracting the
                // length: an end at 132 and a length of 32 cover 100 up to, but not including,
                // 132.
                const float to = p->transform().position().z;
                shown |= to - lengths[i] <= ahead && ahead < to && p->activeSelf();
            }
        ASSERT_TRUE(shown) << "no land shown at z " << ahead;
        ++checked;
    }
    // Guards against a loop that ends early or never runs, which would let the checks inside it
    // pass unseen.
    EXPECT_GT(checked, 4000);
    EXPECT_LE(peak, startObjects + 1) << "the scenery never grows";
    int live = 0;
    // A handle whose object is gone converts to false, so this counts the patches that still
    // exist.
    for (const auto& h : handler->m_LandPatchList)
        live += static_cast<bool>(h);
    EXPECT_EQ(live, static_cast<int>(data.landScape.loopPatches.size()))
        << "only the looping patches are left";
    // Exactly the start patches are removed; the looping ones do not enter this count, however
    // often the point has passed them.
    EXPECT_EQ(handler->counts().removed, 38);
}

} // namespace
} // namespace content
