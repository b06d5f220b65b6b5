// Bakes many coloured parts into one mesh: each part is a mesh placed by a matrix in the built mesh's
// space and painted in one colour. Static scenery built this way is one object and one draw instead
// of one of each per part.
#pragma once

#include "platform/render/mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

class MeshBuilder {
public:
    // A placement that mirrors the part keeps its faces turned outwards. A part that does not cast
    // throws no shadow, though the mesh's renderer casts them.
    void add(const Mesh& part, const glm::mat4& placement, const glm::vec4& colour, bool casts = true);

    bool empty() const { return m_indices.empty() && m_flatIndices.empty(); }
    std::size_t partCount() const { return m_parts; }

    // The mesh of everything added so far, or null when nothing was; the builder starts empty again.
    std::shared_ptr<const Mesh> build();

private:
    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices; // the casting parts' triangles
    std::vector<std::uint32_t> m_flatIndices;
    std::vector<glm::u8vec4> m_colours;
    std::size_t m_parts = 0;
};

} // namespace eng
