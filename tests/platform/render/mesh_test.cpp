// The shared primitives: sizes as documented, clean index data, unit normals, and every triangle
// wound counter-clockwise toward its normal (the renderer culls by that winding).
#include "platform/render/mesh.h"
#include "support/mesh_faces.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

using eng::PrimitiveType;

// One row of the size table. The name becomes the suffix of the generated test's name, so it must
// be unique and made of letters, digits or underscores.
struct Case {
    const char* name;
    PrimitiveType type;
    glm::vec3 min, max;
};

class Primitive : public ::testing::TestWithParam<Case> {};

void checkPrimitive(const Case& c, const eng::Mesh& mesh);

TEST_P(Primitive, SizeIndicesNormalsAndWinding) {
    const Case& c = GetParam();
    // Every level of detail: the renderer swaps one for another, so each must be the same solid.
    for (int level = 0; level < eng::kPrimitiveDetailLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The temporary pointer lives until the end of this statement, so the mesh reference stays
        // valid through the whole call.
        checkPrimitive(c, *eng::Mesh::primitive(c.type, level));
    }
    // Compares pointers, not contents: leaving the level out must hand back the very mesh of level
    // 0.
    EXPECT_EQ(eng::Mesh::primitive(c.type, 0), eng::Mesh::primitive(c.type));
}

void checkPrimitive(const Case& c, const eng::Mesh& mesh) {
    // The same tolerance holds at each level, so even the coarsest sphere needs corners that reach
    // 0.5 along every axis.
    constexpr float eps = 1e-4f;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh.boundsMin()[axis], c.min[axis], eps) << axis;
        EXPECT_NEAR(mesh.boundsMax()[axis], c.max[axis], eps) << axis;
    }
    // ASSERT leaves this function only; the caller's loop goes on to the next level.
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

// Both temporaries are alive during a comparison, so two meshes built separately could not happen
// to share an address.
TEST(Mesh, PrimitivesAreBuiltOnceAndShared) {
    EXPECT_EQ(eng::Mesh::primitive(PrimitiveType::Sphere).get(),
              eng::Mesh::primitive(PrimitiveType::Sphere).get());
    EXPECT_NE(eng::Mesh::primitive(PrimitiveType::Sphere).get(),
              eng::Mesh::primitive(PrimitiveType::Box).get());
}

TEST(Mesh, EachCoarserLevelOfARoundPrimitiveHasFewerTriangles) {
    // In whole numbers, a * 2 < b + 1 means a is at most half of b: after a level of 100
    // triangles, 50 passes (100 < 101) and 51 fails (102 < 101).
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder})
        for (int level = 1; level < eng::kPrimitiveDetailLevels; ++level)
            EXPECT_LT(eng::Mesh::primitive(type, level)->triangleCount() * 2,
                      eng::Mesh::primitive(type, level - 1)->triangleCount() + 1)
                << static_cast<int>(type) << " level " << level;
    // A box has nothing to coarsen, so level 2 is the same object as level 0.
    EXPECT_EQ(eng::Mesh::primitive(PrimitiveType::Box, 2), eng::Mesh::primitive(PrimitiveType::Box));
}

TEST(Mesh, RefusesIndicesThatAreNotTrianglesOfItsVertices) {
    const std::vector<eng::Vertex> three{
        {{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
    // Two indices make no whole triangle; below, index 3 is one past the last of three vertices.
    // The final line shows that the vertices themselves are acceptable.
    EXPECT_THROW(eng::Mesh(three, {0, 1}), std::invalid_argument);
    EXPECT_THROW(eng::Mesh(three, {0, 1, 3}), std::invalid_argument);
    EXPECT_NO_THROW(eng::Mesh(three, {0, 1, 2}));
}

// The face normal of triangle t, from its corners (not from the vertex normals).
glm::vec3 faceNormal(const eng::Mesh& mesh, std::size_t t) {
    const auto& v = mesh.vertices();
    const auto& i = mesh.indices();
    const glm::vec3& a = v[i[3 * t]].position;
    // Corners running counter-clockwise as seen from outside give an outward normal. A triangle
    // without area would give NaN, which fails the EXPECT_LT that uses this.
    return glm::normalize(glm::cross(v[i[3 * t + 1]].position - a, v[i[3 * t + 2]].position - a));
}

TEST(Mesh, WithoutDropsExactlyTheFacesTurnedTheGivenWaysAndTheirVertices) {
    struct Without {
        const char* name;
        eng::Mesh mesh;
        std::vector<glm::vec3> directions;
        std::size_t triangles;
        std::size_t vertices;
    };
    const eng::Mesh box = *eng::Mesh::primitive(PrimitiveType::Box);
    // Each box face has two triangles and four vertices of its own, so dropping one takes 12 and
    // 24 down to 10 and 20, and dropping two leaves 8 and 16.
    const std::vector<Without> cases{
        {"box without its bottom", box, {{0, -1, 0}}, 10, 20},
        {"box without two faces, one given unnormalised", box, {{-2, 0, 0}, {0, -1, 0}}, 8, 16},
        {"open tube", eng::Mesh::cylinder(8), {{0, 1, 0}, {0, -1, 0}}, 16, 18},
        // A few degrees off every face: nothing goes.
        {"no face that way", box, {{0.1f, -1, 0}}, 12, 24},
    };
    for (const Without& c : cases) {
        SCOPED_TRACE(c.name);
        // A braced list has its length fixed in the source, so the number of directions picks the
        // call. Cases must give one or two: the default branch reads directions[1] and would
        // ignore a third.
        eng::Mesh out = [&] {
            switch (c.directions.size()) {
            case 1:
                return c.mesh.without({c.directions[0]});
            default:
                return c.mesh.without({c.directions[0], c.directions[1]});
            }
        }();
        EXPECT_EQ(out.triangleCount(), c.triangles);
        EXPECT_EQ(out.vertices().size(), c.vertices);
        test::expectOutwardUnitFaces(out);
        // The limit of 0.999 is about 2.6 degrees. The tilted direction {0.1, -1, 0} lies 5.7
        // degrees off the bottom face, a dot product of 0.995, so that face may stay. Directions
        // are normalised here because one case has length 2.
        for (std::size_t t = 0; t < out.triangleCount(); ++t)
            for (const glm::vec3& d : c.directions)
                EXPECT_LT(glm::dot(faceNormal(out, t), glm::normalize(d)), 0.999f) << "triangle " << t;
        // Sides still span the whole shape.
        EXPECT_EQ(out.boundsMin(), c.mesh.boundsMin());
        // Exact equality works because the faces left over still touch the extremes: without its
        // bottom, the box reaches y = -0.5 through its sides.
        EXPECT_EQ(out.boundsMax(), c.mesh.boundsMax());
    }
}

TEST(Mesh, WithoutKeepsEachKeptCornersColourAndWhichTrianglesCast) {
    // Two triangles facing +z and -z; the first casts shadows, the second does not.
    const std::vector<eng::Vertex> corners{{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}},
                                           {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, -1}},
                                           {{0, 1, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 0, -1}}};
    // Red numbers the corners 1 to 6, so the colours that come out tell which corners were kept
    // and in what order.
    const std::vector<glm::u8vec4> colours{{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255},
                                           {4, 0, 0, 255}, {5, 0, 0, 255}, {6, 0, 0, 255}};
    // The closing 3 counts indices, not triangles: the first three cast, the remaining three do
    // not.
    const eng::Mesh mesh(corners, {0, 1, 2, 3, 4, 5}, colours, 3);

    const eng::Mesh back = mesh.without({{0, 0, 1}});
    ASSERT_EQ(back.triangleCount(), 1u);
    // The casting triangle is the one dropped, so the count must fall from 3 to 0; if it stayed at
    // 3, the remaining triangle would pass for a caster.
    EXPECT_EQ(back.castingIndexCount(), 0u);
    EXPECT_EQ(back.colours(), (std::vector<glm::u8vec4>{{4, 0, 0, 255}, {5, 0, 0, 255}, {6, 0, 0, 255}}));

    const eng::Mesh front = mesh.without({{0, 0, -1}});
    ASSERT_EQ(front.triangleCount(), 1u);
    EXPECT_EQ(front.castingIndexCount(), 3u);
    EXPECT_EQ(front.colours(), (std::vector<glm::u8vec4>{{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}}));
    // The second triangle repeats the same positions with opposite normals, so only the normal and
    // colours show that the right copy survived.
    EXPECT_EQ(front.vertices()[0].normal, glm::vec3(0, 0, 1));
}

} // namespace
