// Triangle meshes for the renderer, and the shared primitives (box, sphere, capsule, cylinder,
// plane) that every scene builds its objects from. Primitives are built once and shared.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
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
    // Triangles wind counter-clockwise seen from the side their normals face.
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    std::size_t triangleCount() const { return m_indices.size() / 3; }
    const glm::vec3& boundsMin() const { return m_min; }
    const glm::vec3& boundsMax() const { return m_max; }

    static const std::shared_ptr<const Mesh>& primitive(PrimitiveType type);
    // The primitive at a coarser level of detail, for objects seen so small that the difference stays
    // under half a pixel: 0 is primitive(type) itself, each level after halves the segments and rings
    // of the round ones. A box and a plane are the same at every level. Same size and bounds.
    static const std::shared_ptr<const Mesh>& primitive(PrimitiveType type, int coarseness);

private:
    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    glm::vec3 m_min{0.0f};
    glm::vec3 m_max{0.0f};
};

} // namespace eng
