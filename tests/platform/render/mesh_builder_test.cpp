// Baking parts into one mesh: each part lands where its placement puts it, with its normals turned
// and its faces still wound outwards (also when the placement mirrors it), in its own colour.
#include "platform/render/mesh_builder.h"
#include "support/mesh_faces.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using eng::Mesh;
using eng::MeshBuilder;
using eng::PrimitiveType;

// Each placement exercises a different demand on the bake: moving shifts positions only, uneven
// scaling and turning change normals, and mirroring reverses the winding.
struct Case {
    const char* name;
    glm::mat4 placement;
};

class Baked : public ::testing::TestWithParam<Case> {};

TEST_P(Baked, APartKeepsItsShapeWhereItsPlacementPutsIt) {
    const Case& c = GetParam();
    const Mesh& box = *Mesh::primitive(PrimitiveType::Box);
    MeshBuilder builder;
    builder.add(box, c.placement, {1.0f, 0.5f, 0.0f, 1.0f});
    const auto mesh = builder.build();
    ASSERT_TRUE(mesh);
    // The sizes must match before the loop below, which pairs baked and source vertices by index
    // and so also requires the bake to keep their order.
    ASSERT_EQ(mesh->vertices().size(), box.vertices().size());
    ASSERT_EQ(mesh->indices().size(), box.indices().size());
    for (std::size_t i = 0; i < box.vertices().size(); ++i) {
        // The 1 in w makes the translation count; with 0 the "moved" case would expect the box to
        // stay at the origin.
        const glm::vec3 expected(c.placement * glm::vec4(box.vertices()[i].position, 1.0f));
        EXPECT_LT(glm::distance(mesh->vertices()[i].position, expected), 1e-4f) << i;
    }
    // Positions alone can't show wrong normals or faces turned inside out. "mirrored" has
    // determinant -1 * 2 * 1 = -2, so its triangles need their winding reversed to face outwards
    // again.
    test::expectOutwardUnitFaces(*mesh);
    // The float colour is stored as bytes, rounded to nearest: 0.5 * 255 = 127.5 becomes 128,
    // where cutting off would give 127.
    for (const glm::u8vec4& colour : mesh->colours())
        ASSERT_EQ(colour, glm::u8vec4(255, 128, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(
    Placements, Baked,
    ::testing::Values(Case{"moved", glm::translate(glm::mat4(1.0f), {3.0f, -2.0f, 40.0f})},
                      Case{"squashed", glm::scale(glm::mat4(1.0f), {8.0f, 0.1f, 2.0f})},
                      Case{"turned", glm::rotate(glm::mat4(1.0f), glm::radians(37.0f),
                                                 glm::normalize(glm::vec3(1, 2, 3)))},
                      Case{"mirrored", glm::scale(glm::mat4(1.0f), {-1.0f, 2.0f, 1.0f})}),
    [](const auto& info) { return std::string(info.param.name); });

// Vertices and colours keep the order of adding, so the first colour is the box's and the last the
// crown's.
TEST(MeshBuilder, PartsFollowEachOtherEachInItsOwnColour) {
    const Mesh& box = *Mesh::primitive(PrimitiveType::Box);
    const Mesh crown = Mesh::sphere(10, 6);
    MeshBuilder builder;
    builder.add(box, glm::mat4(1.0f), {1, 0, 0, 1});
    builder.add(crown, glm::translate(glm::mat4(1.0f), {0, 5, 0}), {0, 1, 0, 1});
    EXPECT_EQ(builder.partCount(), 2u);
    const auto mesh = builder.build();
    ASSERT_TRUE(mesh);
    const std::size_t boxVertices = box.vertices().size();
    ASSERT_EQ(mesh->vertices().size(), boxVertices + crown.vertices().size());
    EXPECT_EQ(mesh->triangleCount(), box.triangleCount() + crown.triangleCount());
    EXPECT_EQ(mesh->colours().front(), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(mesh->colours().back(), glm::u8vec4(0, 255, 0, 255));
    // The second part's indices point at its own vertices, past the first part's.
    for (std::size_t i = box.indices().size(); i < mesh->indices().size(); ++i)
        ASSERT_GE(mesh->indices()[i], boxVertices);
    // The crown has radius 0.5 and is raised by 5, so its top is at 5.5. The box ends at 0.5, so
    // the bounds must take in the second part as placed.
    EXPECT_NEAR(mesh->boundsMax().y, 5.5f, 1e-4f);
    EXPECT_TRUE(builder.empty()) << "a built builder starts again";
}

// The non-casting box is added first on purpose: the casting triangles must still come first in
// the index list, so that the shadow pass can draw just the first castingIndexCount() indices.
TEST(MeshBuilder, TheCastingPartsComeFirstForTheShadowPass) {
    const Mesh& box = *Mesh::primitive(PrimitiveType::Box);
    MeshBuilder builder;
    builder.add(box, glm::mat4(1.0f), {1, 0, 0, 1}, false);
    // Raised by 5, this box spans y 4.5 to 5.5 while the other spans -0.5 to 0.5, so the limits 4
    // and 1 below tell the parts apart by height.
    builder.add(box, glm::translate(glm::mat4(1.0f), {0, 5, 0}), {0, 1, 0, 1}, true);
    const auto mesh = builder.build();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->castingIndexCount(), box.indices().size());
    // The casting box is the second part, so its corners are the upper ones.
    for (std::size_t i = 0; i < mesh->castingIndexCount(); ++i)
        ASSERT_GT(mesh->vertices()[mesh->indices()[i]].position.y, 4.0f) << i;
    for (std::size_t i = mesh->castingIndexCount(); i < mesh->indices().size(); ++i)
        ASSERT_LT(mesh->vertices()[mesh->indices()[i]].position.y, 1.0f) << i;
    EXPECT_EQ(Mesh::primitive(PrimitiveType::Box)->castingIndexCount(), box.indices().size())
        << "a mesh made without saying casts with all of it";
}

// A scale of 0 in y has determinant 0, so it has no inverse to turn normals with. Such a part is
// dropped in add() without an error, and callers must expect a null mesh from build() when nothing
// was kept.
TEST(MeshBuilder, NothingOrAFlattenedPartBuildsNoMesh) {
    MeshBuilder builder;
    EXPECT_EQ(builder.build(), nullptr);
    builder.add(*Mesh::primitive(PrimitiveType::Box), glm::scale(glm::mat4(1.0f), {1.0f, 0.0f, 1.0f}),
                glm::vec4(1));
    EXPECT_TRUE(builder.empty());
    EXPECT_EQ(builder.build(), nullptr);
}

TEST(Mesh, FewerSidesAreStillClosedRoundShapesOfTheSameSize) {
    const Mesh sphere = Mesh::sphere(10, 6);
    const Mesh cylinder = Mesh::cylinder(8);
    const Mesh dome = Mesh::dome(10, 3);
    // The dome is the sphere's top half: the same equator and pole, half the triangles.
    EXPECT_EQ(dome.triangleCount(), sphere.triangleCount() / 2);
    EXPECT_NEAR(dome.boundsMin().y, 0.0f, 1e-4f);
    EXPECT_NEAR(dome.boundsMax().y, 0.5f, 1e-4f);
    for (int axis : {0, 2})
        EXPECT_NEAR(dome.boundsMax()[axis], sphere.boundsMax()[axis], 1e-4f);
    // Dividing by 5 here and by 3 below sets how much cheaper the reduced shapes must be than the
    // full primitives.
    EXPECT_LT(sphere.triangleCount(), Mesh::primitive(PrimitiveType::Sphere)->triangleCount() / 5);
    EXPECT_LT(cylinder.triangleCount(), Mesh::primitive(PrimitiveType::Cylinder)->triangleCount() / 3);
    // Poles at the ends of the diameter; around it the corners of a polygon inside the circle.
    EXPECT_NEAR(sphere.boundsMax().y, 0.5f, 1e-4f);
    EXPECT_NEAR(sphere.boundsMin().y, -0.5f, 1e-4f);
    for (int axis : {0, 2}) {
        EXPECT_LE(sphere.boundsMax()[axis], 0.5f + 1e-4f);
        // Ten sides put corners 36 degrees apart, so one lies within 18 degrees of either axis and
        // reaches at least 0.5 * cos(18°), about 0.476. For the cylinder's eight sides it is 22.5
        // degrees and about 0.462.
        EXPECT_GE(sphere.boundsMax()[axis], 0.5f * std::cos(glm::pi<float>() / 10.0f) - 1e-4f);
        EXPECT_GE(cylinder.boundsMax()[axis], 0.5f * std::cos(glm::pi<float>() / 8.0f) - 1e-4f);
    }
    EXPECT_NEAR(cylinder.boundsMax().y, 1.0f, 1e-4f);
    test::expectOutwardUnitFaces(sphere);
    test::expectOutwardUnitFaces(cylinder);
    test::expectOutwardUnitFaces(dome);
    // Two sides enclose no volume, and a dome with no rings has no surface, so these counts are
    // refused with an exception.
    EXPECT_THROW(Mesh::sphere(2, 6), std::invalid_argument);
    EXPECT_THROW(Mesh::dome(10, 0), std::invalid_argument);
    EXPECT_THROW(Mesh::cylinder(2), std::invalid_argument);
}

// A colour list must have one entry per vertex: one colour for three vertices throws, three are
// accepted. The casting count must be whole triangles, so 2 throws as well.
TEST(Mesh, RefusesColoursThatAreNotOnePerVertex) {
    const std::vector<eng::Vertex> three{
        {{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
    EXPECT_THROW(Mesh(three, {0, 1, 2}, {glm::u8vec4(255)}), std::invalid_argument);
    EXPECT_NO_THROW(Mesh(three, {0, 1, 2}, std::vector<glm::u8vec4>(3, glm::u8vec4(255))));
    EXPECT_THROW(Mesh(three, {0, 1, 2}, {}, 2), std::invalid_argument) << "casting part of a triangle";
}

} // namespace
