// What a frame draws and in which order, read from the draw list without GL: what the camera and the
// sun keep, the level of detail by distance, which renderers share an instanced batch, and the order
// of the batches and particles.
#include "platform/anim/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/draw_registry.h"
#include "platform/render/frame_draws.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_look.h"
#include "platform/scene/scene.h"
#include "support/allocation_counter.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using eng::Mesh;
using eng::PrimitiveType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using MeshPtr = std::shared_ptr<const Mesh>;

// The meshes by slot as the renderer lays them out: the primitives first (a primitive's slot is its
// type), then their coarser levels, then every other mesh as it is first seen.
class Slots final : public eng::MeshSlots {
public:
    Slots() {
        for (int i = 0; i < eng::kPrimitiveCount; ++i)
            slot(Mesh::primitive(static_cast<PrimitiveType>(i)));
        for (int i = 0; i < eng::kPrimitiveCount; ++i)
            for (int level = 0; level < eng::kPrimitiveDetailLevels; ++level)
                m_detail[static_cast<std::size_t>(i)][static_cast<std::size_t>(level)] =
                    slot(Mesh::primitive(static_cast<PrimitiveType>(i), level));
    }
    std::uint32_t slot(const MeshPtr& mesh) override {
        if (const auto found = m_slots.find(mesh.get()); found != m_slots.end())
            return found->second;
        m_bounds.push_back(eng::MeshBounds::of(*mesh));
        m_meshes.push_back(mesh);
        return m_slots[mesh.get()] = static_cast<std::uint32_t>(m_meshes.size() - 1);
    }
    const eng::MeshBounds& bounds(std::uint32_t slot) const override { return m_bounds.at(slot); }
    std::uint32_t detail(std::uint32_t primitive, int level) const override {
        return m_detail.at(primitive).at(static_cast<std::size_t>(level));
    }
    std::uint32_t of(const MeshPtr& mesh) const { return m_slots.at(mesh.get()); }

private:
    std::vector<MeshPtr> m_meshes;
    std::vector<eng::MeshBounds> m_bounds;
    std::map<const Mesh*, std::uint32_t> m_slots;
    std::array<std::array<std::uint32_t, eng::kPrimitiveDetailLevels>, eng::kPrimitiveCount> m_detail{};
};

// A mesh of its own (not a primitive, so never drawn coarser) in the shape of a unit box.
MeshPtr ownBox() {
    return std::make_shared<const Mesh>(*Mesh::primitive(PrimitiveType::Box));
}

// A triangle facing up at `casting` that throws shadows, and one at `other` that does not.
MeshPtr twoTriangles(const glm::vec3& casting, const glm::vec3& other, std::size_t castingIndices = 3) {
    std::vector<eng::Vertex> vertices;
    for (const glm::vec3& p : {casting, other})
        for (const glm::vec3& corner : {glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)})
            vertices.push_back({p + corner, {0, 1, 0}});
    return std::make_shared<const Mesh>(std::move(vertices), std::vector<std::uint32_t>{0, 2, 1, 3, 5, 4},
                                        std::vector<glm::u8vec4>{}, castingIndices);
}

int instancesIn(const std::vector<eng::DrawBatch>& batches) {
    int n = 0;
    for (const eng::DrawBatch& b : batches)
        n += static_cast<int>(b.count);
    return n;
}

// The camera at the origin looking along +z (60 degrees, a square picture), 100 pixels per metre at
// 1 m; the sun, when asked for, sees a box of 40 m around the origin from above.
class FrameDrawsTest : public ::testing::Test {
protected:
    eng::Time time;
    eng::Scene scene{time};
    eng::DrawRegistry draws{scene};
    Slots slots;
    eng::FrameDraws frame;
    eng::Camera& camera = scene.createObject("camera").addComponent<eng::Camera>();
    bool sunShadows = false;
    float sunTexelsPerMetre = 100.0f;

    eng::MeshRenderer& object(const MeshPtr& mesh, const glm::vec3& at, float id = 0.0f) {
        eng::MeshRenderer& r = scene.createObject("object").addComponent<eng::MeshRenderer>();
        r.mesh = mesh;
        r.material.color = {id, 0.5f, 0.5f, 1.0f};
        r.transform().setPosition(at);
        return r;
    }
    void build() {
        frame.collect(draws, slots);
        ASSERT_EQ(frame.camera(), &camera);
        const eng::Frustum view(camera.viewProjection(1.0f));
        const eng::Frustum sun(glm::ortho(-20.0f, 20.0f, -20.0f, 20.0f, 0.0f, 40.0f) *
                               glm::lookAt(glm::vec3(0, 20, 0), glm::vec3(0), glm::vec3(0, 0, 1)));
        frame.batch(slots, eng::Sight{.eye = camera.transform().position(),
                                      .pixelsAtOneMetre = 100.0f,
                                      .view = view,
                                      .sun = sunShadows ? &sun : nullptr,
                                      .sunTexelsPerMetre = sunTexelsPerMetre});
    }
    std::string slotOf(const MeshPtr& mesh) const { return std::to_string(slots.of(mesh)); }
    // Each batch as "<slot>:<ids of its instances>", ids from the red of their colour.
    std::vector<std::string> describe(const std::vector<eng::DrawBatch>& batches) const {
        std::vector<std::string> out;
        for (const eng::DrawBatch& b : batches) {
            std::vector<int> ids;
            for (std::uint32_t i = b.first; i < b.first + b.count; ++i)
                ids.push_back(static_cast<int>(std::lround(frame.instances().at(i).color.r)));
            // Within a batch the order does not matter.
            std::sort(ids.begin(), ids.end());
            std::string s = std::to_string(b.mesh) + ":";
            for (std::size_t i = 0; i < ids.size(); ++i)
                s += (i ? "," : "") + std::to_string(ids[i]);
            out.push_back(s);
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// What the camera keeps

struct CullCase {
    const char* name;
    glm::vec3 at;
    glm::vec3 scale;
    bool seen;
};

class Culled : public FrameDrawsTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(Culled, KeepsWhatItsBoxShowsInView) {
    const CullCase& c = GetParam();
    object(ownBox(), c.at, 1).transform().setLocalScale(c.scale);
    eng::MeshRenderer& glass = object(ownBox(), c.at, 2);
    glass.transform().setLocalScale(c.scale);
    glass.material.color.a = 0.5f;
    build();
    const int expected = c.seen ? 1 : 0;
    EXPECT_EQ(instancesIn(frame.opaque()), expected) << "opaque";
    EXPECT_EQ(instancesIn(frame.blended()), expected) << "see-through";
    EXPECT_EQ(frame.shown(), 2 * expected);
}

// At 10 m ahead the view is 5.8 m to each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, Culled,
    ::testing::Values(CullCase{"ahead", {0, 0, 10}, {1, 1, 1}, true},
                      CullCase{"behind", {0, 0, -10}, {1, 1, 1}, false},
                      CullCase{"beside", {30, 0, 10}, {1, 1, 1}, false},
                      CullCase{"beyond_the_far_clip", {0, 0, 1200}, {1, 1, 1}, false},
                      // Its middle lies far outside, one end inside.
                      CullCase{"a_long_strip_reaching_into_view", {45, 0, 10}, {100, 0.1f, 1}, true},
                      // Its bounding sphere reaches into the view, its box does not.
                      CullCase{"a_long_strip_beside_the_view", {20, 0, -10}, {1, 0.1f, 80}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// What the sun keeps

struct CasterCase {
    const char* name;
    std::function<void(eng::MeshRenderer&)> set;
    bool casts;
};

class Casters : public FrameDrawsTest, public ::testing::WithParamInterface<CasterCase> {};

// Behind the camera, out of the picture but inside the sun's volume: still a caster.
TEST_P(Casters, AreWhatTheSunsVolumeHoldsSeenOrNot) {
    sunShadows = true;
    eng::MeshRenderer& r = object(ownBox(), {0, 0, -5});
    GetParam().set(r);
    build();
    EXPECT_THAT(frame.opaque(), IsEmpty());
    EXPECT_EQ(instancesIn(frame.shadow()), GetParam().casts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Casters,
    ::testing::Values(
        CasterCase{"behind_the_camera", [](eng::MeshRenderer&) {}, true},
        CasterCase{"out_of_the_suns_volume",
                   [](eng::MeshRenderer& r) {
                       r.transform().setPosition({0, 0, -30});
                   },
                   false},
        CasterCase{"told_not_to_cast", [](eng::MeshRenderer& r) { r.castShadows = false; }, false},
        CasterCase{"with_no_casting_triangles",
                   [](eng::MeshRenderer& r) {
                       const Mesh& box = *r.mesh;
                       r.mesh = std::make_shared<const Mesh>(box.vertices(), box.indices(),
                                                             std::vector<glm::u8vec4>{}, 0);
                   },
                   false},
        // Its casting triangle, at one end of the mesh, is inside the volume; the rest reaches out.
        CasterCase{"whose_casting_part_is_inside",
                   [](eng::MeshRenderer& r) {
                       r.mesh = twoTriangles({0, 0, 0}, {0, 0, -60});
                   },
                   true},
        CasterCase{"whose_casting_part_is_outside",
                   [](eng::MeshRenderer& r) {
                       r.mesh = twoTriangles({0, 0, -60}, {0, 0, 0});
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameDrawsTest, WithoutSunShadowsNothingIsACaster) {
    object(ownBox(), {0, 0, 10});
    build();
    EXPECT_EQ(instancesIn(frame.opaque()), 1);
    EXPECT_THAT(frame.shadow(), IsEmpty());
}

TEST_F(FrameDrawsTest, AShadowMeshIsDrawnIntoTheSunsMapInsteadOfTheShownMesh) {
    sunShadows = true;
    const MeshPtr shown = ownBox(), caster = ownBox();
    object(shown, {0, 0, 10}).shadowMesh = caster;
    build();
    ASSERT_EQ(frame.opaque().size(), 1u);
    ASSERT_EQ(frame.shadow().size(), 1u);
    EXPECT_EQ(frame.opaque()[0].mesh, slots.of(shown));
    EXPECT_EQ(frame.shadow()[0].mesh, slots.of(caster));
}

// ---------------------------------------------------------------------------------------------
// Levels of detail

struct FarCase {
    const char* name;
    glm::vec3 at;
    glm::vec3 scale;
    glm::vec3 degrees;
    bool far;
};

class FarMesh : public FrameDrawsTest, public ::testing::WithParamInterface<FarCase> {};

// Far from 10 m: the far mesh stands in only when every point of the shown mesh's box is farther.
TEST_P(FarMesh, StandsInWhenTheNearestPointOfTheBoxIsFartherThanItsDistance) {
    const FarCase& c = GetParam();
    const MeshPtr nearMesh = ownBox(), farMesh = ownBox();
    eng::MeshRenderer& r = object(nearMesh, c.at);
    r.farMesh = farMesh;
    r.farFrom = 10.0f;
    r.transform().setLocalScale(c.scale);
    r.transform().setLocalEulerAngles(c.degrees);
    build();
    ASSERT_EQ(frame.opaque().size(), 1u);
    EXPECT_EQ(frame.opaque()[0].mesh, slots.of(c.far ? farMesh : nearMesh));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarMesh,
    ::testing::Values(FarCase{"just_nearer", {0, 0, 10.4f}, {1, 1, 1}, {0, 0, 0}, false},
                      FarCase{"just_farther", {0, 0, 10.6f}, {1, 1, 1}, {0, 0, 0}, true},
                      // The gap along each axis is under 10 m, but not the distance to the corner.
                      FarCase{"aside_farther", {5.5f, 0, 9.3f}, {1, 1, 1}, {0, 0, 0}, true},
                      FarCase{"aside_nearer", {5.5f, 0, 9.0f}, {1, 1, 1}, {0, 0, 0}, false},
                      // Its box reaches 2 m toward the camera.
                      FarCase{"scaled_up", {0, 0, 11.9f}, {4, 4, 4}, {0, 0, 0}, false},
                      // Long along x, turned to point at the camera: its near end is at 9.9 m.
                      FarCase{"long_and_turned", {0, 0, 14.9f}, {10, 1, 1}, {0, 90, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameDrawsTest, AFarMeshWithoutTrianglesNeverStandsIn) {
    const MeshPtr nearMesh = ownBox();
    eng::MeshRenderer& r = object(nearMesh, {0, 0, 50});
    r.farMesh = std::make_shared<const Mesh>(std::vector<eng::Vertex>{}, std::vector<std::uint32_t>{});
    r.farFrom = 10.0f;
    build();
    ASSERT_EQ(frame.opaque().size(), 1u);
    EXPECT_EQ(frame.opaque()[0].mesh, slots.of(nearMesh));
}

struct DetailCase {
    const char* name;
    float pixels; // the bounding radius as the camera sees it
    int level;
};

class Detail : public FrameDrawsTest, public ::testing::WithParamInterface<DetailCase> {};

// Coarser at 24 and at 6 pixels of bounding radius, by the distance to the nearest point of that
// sphere; the sun's map picks its own level by its texels.
TEST_P(Detail, OfARoundPrimitiveFollowsItsSizeInPixels) {
    const DetailCase& c = GetParam();
    const MeshPtr& sphere = Mesh::primitive(PrimitiveType::Sphere);
    const float radius = eng::MeshBounds::of(*sphere).radius;
    object(sphere, {0, 0, radius * 100.0f / c.pixels + radius});
    sunShadows = true;
    sunTexelsPerMetre = c.pixels / radius;
    object(sphere, {0, 0, -5}); // the sun's alone
    build();
    ASSERT_EQ(frame.opaque().size(), 1u);
    EXPECT_EQ(frame.opaque()[0].mesh, slots.detail(slots.of(sphere), c.level)) << "seen by the camera";
    ASSERT_EQ(frame.shadow().size(), 1u);
    EXPECT_EQ(frame.shadow()[0].mesh, slots.detail(slots.of(sphere), c.level)) << "seen by the sun";
}

INSTANTIATE_TEST_SUITE_P(Cases, Detail,
                         ::testing::Values(DetailCase{"large", 100.0f, 0}, DetailCase{"over_24", 24.5f, 0},
                                           DetailCase{"under_24", 23.5f, 1}, DetailCase{"over_6", 6.2f, 1},
                                           DetailCase{"under_6", 5.8f, 2}, DetailCase{"a_dot", 0.5f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameDrawsTest, TheCoarserLevelsAreOtherMeshesOnlyForRoundPrimitives) {
    // The premise of the detail cases: a sphere's levels are three meshes, a box's one.
    const std::uint32_t sphere = slots.of(Mesh::primitive(PrimitiveType::Sphere));
    EXPECT_NE(slots.detail(sphere, 1), slots.detail(sphere, 0));
    EXPECT_NE(slots.detail(sphere, 2), slots.detail(sphere, 1));
    const MeshPtr& box = Mesh::primitive(PrimitiveType::Box);
    object(box, {0, 0, 500}); // a few pixels
    build();
    ASSERT_EQ(frame.opaque().size(), 1u);
    EXPECT_EQ(frame.opaque()[0].mesh, slots.of(box));
}

// ---------------------------------------------------------------------------------------------
// Batches

struct MergeCase {
    const char* name;
    std::function<void(eng::MeshRenderer& second, const MeshPtr& other)> set;
    std::vector<std::uint32_t> opaque; // instances per batch
    std::vector<std::uint32_t> blended;
};

class Merged : public FrameDrawsTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merged, AreRenderersOfOneMeshDrawnAlikeWhateverTheirColour) {
    const MeshPtr mesh = ownBox(), other = ownBox();
    object(mesh, {-1, 0, 10}, 1);
    GetParam().set(object(mesh, {1, 0, 10}, 2), other);
    build();
    std::vector<std::uint32_t> opaque, blended;
    for (const eng::DrawBatch& b : frame.opaque())
        opaque.push_back(b.count);
    for (const eng::DrawBatch& b : frame.blended())
        blended.push_back(b.count);
    EXPECT_EQ(opaque, GetParam().opaque);
    EXPECT_EQ(blended, GetParam().blended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Merged,
    ::testing::Values(
        MergeCase{"alike", [](eng::MeshRenderer&, const MeshPtr&) {}, {2}, {}},
        MergeCase{"another_colour",
                  [](eng::MeshRenderer& r, const MeshPtr&) { r.material.color.g = 0.1f; },
                  {2},
                  {}},
        MergeCase{"unlit", [](eng::MeshRenderer& r, const MeshPtr&) { r.material.unlit = true; }, {2}, {}},
        MergeCase{"receiving_no_shadows",
                  [](eng::MeshRenderer& r, const MeshPtr&) { r.receiveShadows = false; },
                  {2},
                  {}},
        MergeCase{"another_mesh_of_the_same_shape",
                  [](eng::MeshRenderer& r, const MeshPtr& other) { r.mesh = other; },
                  {1, 1},
                  {}},
        MergeCase{"drawn_last", [](eng::MeshRenderer& r, const MeshPtr&) { r.drawnLast = true; }, {1, 1}, {}},
        MergeCase{"see_through",
                  [](eng::MeshRenderer& r, const MeshPtr&) { r.material.color.a = 0.5f; },
                  {1},
                  {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameDrawsTest, OpaqueBatchesGoInstancedFirstThenOnceNearToFarThenTheSameOfThoseDrawnLast) {
    const MeshPtr a = ownBox(), b = ownBox(), once1 = ownBox(), once2 = ownBox(), once3 = ownBox(),
                  lastMany = ownBox(), lastOnce = ownBox();
    // The instanced ones: a far, b near; they stay in their meshes' order.
    object(a, {-2, 0, 40}, 1);
    object(a, {2, 0, 40}, 2);
    object(b, {-2, 0, 5}, 3);
    object(b, {2, 0, 5}, 4);
    // Drawn once. once2's middle is the farthest of the three, its box's near face the nearest.
    object(once1, {0, 0, 20}, 5);
    object(once2, {0, 0, 26}, 6).transform().setLocalScale({2, 2, 20});
    object(once3, {0, 0, 30}, 7);
    // Drawn last, though nearest.
    object(lastOnce, {0, -1, 3}, 8).drawnLast = true;
    object(lastMany, {-1, -1, 4}, 9).drawnLast = true;
    object(lastMany, {1, -1, 4}, 10).drawnLast = true;
    build();
    EXPECT_THAT(describe(frame.opaque()),
                ElementsAre(slotOf(a) + ":1,2", slotOf(b) + ":3,4", slotOf(once2) + ":6",
                            slotOf(once1) + ":5", slotOf(once3) + ":7", slotOf(lastMany) + ":9,10",
                            slotOf(lastOnce) + ":8"));
    EXPECT_EQ(frame.shown(), 10);
}

TEST_F(FrameDrawsTest, BlendedBatchesGoFarToNearAndJoinOnlyNeighbours) {
    const MeshPtr a = ownBox(), b = ownBox();
    for (const auto& [mesh, z] : std::vector<std::pair<MeshPtr, float>>{{a, 10}, {b, 15}, {a, 30}, {a, 20}})
        object(mesh, {0, 0, z}, z).material.color.a = 0.5f;
    build();
    EXPECT_THAT(describe(frame.blended()),
                ElementsAre(slotOf(a) + ":20,30", slotOf(b) + ":15", slotOf(a) + ":10"));
    EXPECT_THAT(frame.opaque(), IsEmpty());
}

TEST_F(FrameDrawsTest, ShadowBatchesGoInstancedFirstThenOnceThenTheSameOfThoseDrawnLast) {
    sunShadows = true;
    const MeshPtr many = ownBox(), once = ownBox(), lastMany = ownBox(), lastOnce = ownBox();
    object(lastOnce, {0, 0, 4}, 1).drawnLast = true;
    object(once, {0, 0, 6}, 2);
    object(lastMany, {-2, 0, 8}, 3).drawnLast = true;
    object(lastMany, {2, 0, 8}, 4).drawnLast = true;
    object(many, {-2, 0, 10}, 5);
    object(many, {2, 0, 10}, 6);
    build();
    EXPECT_THAT(describe(frame.shadow()), ElementsAre(slotOf(many) + ":5,6", slotOf(once) + ":2",
                                                      slotOf(lastMany) + ":3,4", slotOf(lastOnce) + ":1"));
}

TEST_F(FrameDrawsTest, WhatIsNotShownIsLeftOut) {
    object(ownBox(), {0, 0, 10}, 1).setEnabled(false);
    object(ownBox(), {0, 0, 10}, 2).gameObject().setActive(false);
    object(ownBox(), {0, 0, 10}, 3).transform().setLocalScale({0, 1, 1});
    object(ownBox(), {0, 0, 10}, 4).mesh = nullptr;
    object(std::make_shared<const Mesh>(std::vector<eng::Vertex>{}, std::vector<std::uint32_t>{}), {0, 0, 10},
           5);
    object(ownBox(), {0, 0, 10}, 6);
    build();
    EXPECT_THAT(describe(frame.opaque()), ElementsAre(testing::EndsWith(":6")));
}

TEST_F(FrameDrawsTest, ASteadyFrameAllocatesNothing) {
    sunShadows = true;
    for (int i = 0; i < 40; ++i)
        object(i % 3 ? Mesh::primitive(PrimitiveType::Sphere) : ownBox(), {i % 7 - 3.0f, 0, 4.0f + i},
               1.0f * i);
    object(ownBox(), {0, 0, 12}).material.color.a = 0.5f;
    build(); // the buffers grow once
    test::AllocationCounter counter;
    build();
    const long allocations = counter.count();
    // The premise: the frame had something in every pass.
    ASSERT_FALSE(frame.opaque().empty());
    ASSERT_FALSE(frame.blended().empty());
    ASSERT_FALSE(frame.shadow().empty());
    EXPECT_EQ(allocations, 0);
}

// ---------------------------------------------------------------------------------------------
// Particles

TEST_F(FrameDrawsTest, ParticlesInViewGoFarToNearAcrossSystems) {
    const auto system = [this](float z, int id, float alpha) -> eng::ParticleSystem& {
        eng::ParticleSettings s;
        s.emitting = false;
        s.speedMin = s.speedMax = 0.0f;
        s.startSize = s.endSize = 1.0f;
        s.startColor = s.endColor = {0.1f * id, 0, 0, alpha};
        s.lifetimeMin = s.lifetimeMax = 10.0f;
        eng::GameObject& o = scene.createObject("smoke");
        o.transform().setPosition({0, 0, z});
        eng::ParticleSystem& ps = o.addComponent<eng::ParticleSystem>(s);
        ps.emit(2);
        return ps;
    };
    system(20, 1, 1);
    system(10, 2, 1);
    system(30, 3, 1).gameObject().addComponent<eng::ParticleLook>(eng::ParticleBlend::Alpha);
    system(-10, 4, 1); // behind the camera
    system(15, 5, 0);  // faded out
    frame.collect(draws, slots);
    frame.sortParticles(eng::Frustum(camera.viewProjection(1.0f)), {0, 0, 0}, {0, 0, 1});

    std::vector<std::pair<int, float>> seen; // id, additive
    for (const eng::GpuParticle& p : frame.particles())
        seen.emplace_back(static_cast<int>(std::lround(10.0f * p.color.r)), p.additive);
    EXPECT_THAT(seen, ElementsAre(std::pair{3, 0.0f}, std::pair{3, 0.0f}, std::pair{1, 1.0f},
                                  std::pair{1, 1.0f}, std::pair{2, 1.0f}, std::pair{2, 1.0f}));
    EXPECT_EQ(frame.particleRoom(), 5 * eng::ParticleSettings{}.maxParticles);
}

// ---------------------------------------------------------------------------------------------
// Mesh bounds

TEST(MeshBounds, OfTheShadowAreThoseOfTheCastingTrianglesAlone) {
    const eng::MeshBounds some = eng::MeshBounds::of(*twoTriangles({0, 0, 0}, {9, 1, 9}));
    EXPECT_EQ(some.centre, glm::vec3(5, 0.5f, 5));
    EXPECT_EQ(some.half, glm::vec3(5, 0.5f, 5));
    EXPECT_FLOAT_EQ(some.radius, glm::length(glm::vec3(5, 0.5f, 5)));
    EXPECT_EQ(some.shadowCentre, glm::vec3(0.5f, 0, 0.5f));
    EXPECT_EQ(some.shadowHalf, glm::vec3(0.5f, 0, 0.5f));
    EXPECT_TRUE(some.casts);
    EXPECT_FALSE(eng::MeshBounds::of(*twoTriangles({0, 0, 0}, {9, 1, 9}, 0)).casts);
}

} // namespace
