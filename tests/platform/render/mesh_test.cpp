// The shared primitives: sizes as documented, clean index data, unit normals, and every triangle
// wound counter-clockwise toward its normal (the renderer culls by that winding).
#include "platform/render/mesh.h"
#include "support/mesh_faces.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

using eng::PrimitiveType;

// The bounds are for the unscaled mesh around its own origin, and they hold at every level of
// detail.
struct Case {
    const char* name;
    PrimitiveType type;
    glm::vec3 min, max;
};

class Primitive : public ::testing::TestWithParam<Case> {};

// Declared ahead because the test body above the definition calls it.
void checkPrimitive(const Case& c, const eng::Mesh& mesh);

TEST_P(Primitive, SizeIndicesNormalsAndWinding) {
    const Case& c = GetParam();
    // Every level of detail: the renderer swaps one for another, so each must be the same solid.
    for (int level = 0; level < eng::kPrimitiveDetailLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        checkPrimitive(c, *eng::Mesh::primitive(c.type, level));
    }
    // Compares pointers, not contents: leaving out the level has to give the very same shared mesh
    // as level 0.
    EXPECT_EQ(eng::Mesh::primitive(c.type, 0), eng::Mesh::primitive(c.type));
}

// Coarser rings still have to reach the full extent on each axis to within 1e-4, or an object
// would change size when the renderer swaps levels.
void checkPrimitive(const Case& c, const eng::Mesh& mesh) {
    constexpr float eps = 1e-4f;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh.boundsMin()[axis], c.min[axis], eps) << axis;
        EXPECT_NEAR(mesh.boundsMax()[axis], c.max[axis], eps) << axis;
    }
    // Without this an empty mesh could pass the face check below with nothing to check.
    ASSERT_GT(mesh.triangleCount(), 0u);
    test::expectOutwardUnitFaces(mesh);
}

INSTANTIATE_TEST_SUITE_P(
    All, Primitive,
    ::testing::Values(Case{"box", PrimitiveType::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      Case{"sphere", PrimitiveType::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      Case{"capsule", PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      Case{"cylinder", PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      Case{"plane", PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// Equal addresses mean callers share one mesh, so renderers of the same primitive can be
// recognised by pointer.
TEST(Mesh, PrimitivesAreBuiltOnceAndShared) {
    EXPECT_EQ(eng::Mesh::primitive(PrimitiveType::Sphere).get(),
              eng::Mesh::primitive(PrimitiveType::Sphere).get());
    EXPECT_NE(eng::Mesh::primitive(PrimitiveType::Sphere).get(),
              eng::Mesh::primitive(PrimitiveType::Box).get());
}

// In whole numbers, n * 2 < m + 1 means each level has at most half the triangles of the one
// before: from 100, 50 passes (100 < 101) and 51 fails (102).
TEST(Mesh, EachCoarserLevelOfARoundPrimitiveHasFewerTriangles) {
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder})
        for (int level = 1; level < eng::kPrimitiveDetailLevels; ++level)
            EXPECT_LT(eng::Mesh::primitive(type, level)->triangleCount() * 2,
                      eng::Mesh::primitive(type, level - 1)->triangleCount() + 1)
                << static_cast<int>(type) << " level " << level;
    // A box has nothing to simplify, so a coarser level returns the same mesh object.
    EXPECT_EQ(eng::Mesh::primitive(PrimitiveType::Box, 2), eng::Mesh::primitive(PrimitiveType::Box));
}

TEST(Mesh, RefusesIndicesThatAreNotTrianglesOfItsVertices) {
    const std::vector<eng::Vertex> three{
        {{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
    // Two indices don't make a triangle; below, index 3 is one past the last of three vertices.
    EXPECT_THROW(eng::Mesh(three, {0, 1}), std::invalid_argument);
    EXPECT_THROW(eng::Mesh(three, {0, 1, 3}), std::invalid_argument);
    EXPECT_NO_THROW(eng::Mesh(three, {0, 1, 2}));
}

} // namespace
