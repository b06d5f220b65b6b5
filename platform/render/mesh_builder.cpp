/*
 * Gathers placed, painted parts into shared vertex and colour arrays of equal length, with
 * triangle indices kept in two lists according to whether the part casts shadows. Repeated calls
 * to add() grow them; build() joins the two lists, hands everything to one mesh and resets the
 * builder.
 */
#include "platform/render/mesh_builder.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include <cmath>

namespace eng {

void MeshBuilder::add(const Mesh& part, const glm::mat4& placement, const glm::vec4& colour, bool casts) {
    const glm::mat3 linear(placement);
    const float det = glm::determinant(linear);
    // The comparison is negated so that a NaN determinant is rejected too.
    if (part.indices().empty() || !(std::abs(det) > 1e-12f))
        return; // flattened to nothing: no faces to show
    // The inverse transpose keeps normals perpendicular to their faces under uneven scaling.
    const glm::mat3 normals = glm::inverseTranspose(linear);
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    const glm::u8vec4 paint(glm::round(glm::clamp(colour, 0.0f, 1.0f) * 255.0f));
    const bool hasColours = !part.colours().empty();
    for (std::size_t i = 0; i < part.vertices().size(); ++i) {
        const Vertex& v = part.vertices()[i];
        m_vertices.push_back(
            {glm::vec3(placement * glm::vec4(v.position, 1.0f)), glm::normalize(normals * v.normal)});
        // The conversion to bytes truncates: 128 times 128 over 255 is 64.25, stored as 64.
        m_colours.push_back(hasColours ? glm::u8vec4(glm::vec4(part.colours()[i]) * glm::vec4(paint) / 255.0f)
                                       : paint);
    }
    const auto& idx = part.indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        // A mirror turns the winding over; swapping two corners turns it back.
        const std::uint32_t b = idx[t + 1], c = idx[t + 2];
        std::vector<std::uint32_t>& out = casts ? m_indices : m_flatIndices;
        out.insert(out.end(), {base + idx[t], base + (det < 0.0f ? c : b), base + (det < 0.0f ? b : c)});
    }
    ++m_parts;
}

std::shared_ptr<const Mesh> MeshBuilder::build() {
    if (empty()) {
        *this = MeshBuilder{};
        return nullptr;
    }
    // The casting triangles first: the shadow pass draws only those.
    const std::size_t casting = m_indices.size();
    // The casting count is taken before this append: 36 casting and 6 other indices give 42, of
    // which the first 36 cast.
    m_indices.insert(m_indices.end(), m_flatIndices.begin(), m_flatIndices.end());
    auto mesh = std::make_shared<const Mesh>(std::move(m_vertices), std::move(m_indices),
                                             std::move(m_colours), casting);
    *this = MeshBuilder{};
    return mesh;
}

} // namespace eng
