// Triangle meshes for the renderer, and the shared primitives (box, sphere, capsule, cylinder,
// plane) that every scene builds its objects from. Primitives are built once and shared.
#pragma once

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace eng {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Sizes: box 1 x 1 x 1; sphere diameter 1; capsule and cylinder diameter 1, height 2, along y;
// plane 10 x 10 in x and z, facing +y. All centred on the origin.
enum class PrimitiveType : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr int kPrimitiveCount = 5;
inline constexpr int kPrimitiveDetailLevels = 3;

class Mesh {
public:
    // Triangles wind counter-clockwise seen from the side their normals face. `colours`, one per
    // vertex when given, multiply the material's colour: many differently coloured parts can then be
    // one mesh drawn in one go.
    // `castingIndices`: the first that many indices are the triangles that throw shadows (all of them
    // when it is larger than the index count).
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
         std::vector<glm::u8vec4> colours = {}, std::size_t castingIndices = SIZE_MAX);

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    // Empty: every vertex is white.
    const std::vector<glm::u8vec4>& colours() const { return m_colours; }
    std::size_t castingIndexCount() const { return m_castingIndices; }
    std::size_t triangleCount() const { return m_indices.size() / 3; }
    const glm::vec3& boundsMin() const { return m_min; }
    const glm::vec3& boundsMax() const { return m_max; }

    // This mesh without the triangles that face one of `directions` (within about a degree), and
    // without the vertices only they used: for a part whose faces that way are never seen, such as
    // the bottom of a box standing on the ground. Colours and which triangles cast stay as they were.
    Mesh without(std::initializer_list<glm::vec3> directions) const;

    static const std::shared_ptr<const Mesh>& primitive(PrimitiveType type);
    // The sphere and cylinder primitives' shapes with fewer sides, for things too small or too far
    // to show the shared primitives' thousand triangles.
    static Mesh sphere(int segments, int stacks);
    static Mesh cylinder(int segments);
    // The sphere's top half, open at its equator: for a shape sunk into the ground to its middle, whose
    // lower half would be sent to the rasteriser and shaded only to be covered by the ground.
    static Mesh dome(int segments, int stacks);
    // The primitive at a coarser level of detail, for objects seen so small that the difference stays
    // under half a pixel: 0 is primitive(type) itself, each level after halves the segments and rings
    // of the round ones. A box and a plane are the same at every level. Same size and bounds.
    static const std::shared_ptr<const Mesh>& primitive(PrimitiveType type, int coarseness);

private:
    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<glm::u8vec4> m_colours;
    std::size_t m_castingIndices = 0;
    glm::vec3 m_min{0.0f};
    glm::vec3 m_max{0.0f};
};

} // namespace eng
