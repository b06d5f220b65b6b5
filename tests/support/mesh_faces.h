// Checks every triangle of a mesh: it has an area, and it winds counter-clockwise toward its
// corners' normals (the renderer culls by that winding), which are of unit length.
#pragma once

#include "platform/render/mesh.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace test {

inline void expectOutwardUnitFaces(const eng::Mesh& mesh) {
    for (const eng::Vertex& v : mesh.vertices())
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    const auto& idx = mesh.indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const eng::Vertex& a = mesh.vertices()[idx[t]];
        const eng::Vertex& b = mesh.vertices()[idx[t + 1]];
        const eng::Vertex& c = mesh.vertices()[idx[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t / 3 << " has no area";
        ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f)
            << "triangle " << t / 3 << " winds away from its normal";
    }
}

} // namespace test
