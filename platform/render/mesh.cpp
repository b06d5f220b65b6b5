#include "platform/render/mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace eng {

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, std::vector<glm::u8vec4> colours,
           std::size_t castingIndices)
    : m_vertices(std::move(vertices)), m_indices(std::move(indices)), m_colours(std::move(colours)),
      m_castingIndices(std::min(castingIndices, m_indices.size())) {
    if (m_indices.size() % 3 != 0)
        throw std::invalid_argument("mesh indices must come in triangles");
    if (!m_colours.empty() && m_colours.size() != m_vertices.size())
        throw std::invalid_argument("mesh colours must be one per vertex");
    if (m_castingIndices % 3 != 0)
        throw std::invalid_argument("mesh shadow-casting indices must come in triangles");
    for (std::uint32_t i : m_indices)
        if (i >= m_vertices.size())
            throw std::invalid_argument("mesh index past the last vertex");
    if (m_vertices.empty())
        return;
    m_min = m_max = m_vertices.front().position;
    for (const Vertex& v : m_vertices) {
        m_min = glm::min(m_min, v.position);
        m_max = glm::max(m_max, v.position);
    }
}

Mesh Mesh::without(std::initializer_list<glm::vec3> directions) const {
    constexpr std::uint32_t kUnused = UINT32_MAX;
    std::vector<std::uint32_t> remap(m_vertices.size(), kUnused);
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<glm::u8vec4> colours;
    std::size_t casting = 0;
    for (std::size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        const glm::vec3& a = m_vertices[m_indices[t]].position;
        const glm::vec3 facing = glm::cross(m_vertices[m_indices[t + 1]].position - a,
                                            m_vertices[m_indices[t + 2]].position - a);
        const float area = glm::length(facing);
        // A triangle without area faces nowhere and stays.
        const bool dropped = area > 0.0f && std::any_of(directions.begin(), directions.end(), [&](const glm::vec3& d) {
                                 return glm::dot(facing / area, glm::normalize(d)) > 0.9998f;
                             });
        if (dropped)
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t i = m_indices[t + k];
            if (remap[i] == kUnused) {
                remap[i] = static_cast<std::uint32_t>(vertices.size());
                vertices.push_back(m_vertices[i]);
                if (!m_colours.empty())
                    colours.push_back(m_colours[i]);
            }
            indices.push_back(remap[i]);
        }
        if (t < m_castingIndices)
            casting = indices.size();
    }
    return Mesh(std::move(vertices), std::move(indices), std::move(colours), casting);
}

namespace {

// One ring of a surface of revolution around y: its radius, height and the normal's (radial, y) parts.
struct Ring {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

// Revolves a profile, listed from bottom to top, around the y axis.
Mesh lathe(const std::vector<Ring>& profile, int segments) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const auto columns = static_cast<std::uint32_t>(segments + 1); // seam vertices are doubled
    for (const Ring& r : profile)
        for (int j = 0; j <= segments; ++j) {
            const float a = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
            const float s = std::sin(a), c = std::cos(a);
            vertices.push_back(
                {{r.radius * s, r.y, r.radius * c},
                 glm::normalize(glm::vec3(r.normalRadial * s, r.normalY, r.normalRadial * c))});
        }
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
        // Two rings in one place only split the normals (a sharp edge): nothing to fill between.
        if (profile[i].radius == profile[i + 1].radius && profile[i].y == profile[i + 1].y)
            continue;
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = i * columns + j, b = a + 1, d = a + columns, c = d + 1;
            // A ring of radius 0 is a pole: one triangle per segment, no slivers of zero area.
            if (profile[i].radius > 0.0f)
                indices.insert(indices.end(), {a, b, c});
            if (profile[i + 1].radius > 0.0f)
                indices.insert(indices.end(), {a, c, d});
        }
    }
    return Mesh(std::move(vertices), std::move(indices));
}

// Rings of a half sphere of `radius` centred at height `centre`, from its pole to its equator
// (bottom half) or equator to pole (top half).
void hemisphere(std::vector<Ring>& out, float radius, float centre, bool top, int stacks) {
    for (int i = 0; i <= stacks; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stacks);
        // Angle from the south pole: 0..pi/2 for the bottom half, pi/2..pi for the top.
        const float polar = (top ? 0.5f + 0.5f * t : 0.5f * t) * glm::pi<float>();
        const float ny = -std::cos(polar), nr = std::sin(polar);
        out.push_back({radius * nr, centre + radius * ny, nr, ny});
    }
}

Mesh makeBox() {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Each face: its normal n and two edge directions u, v with cross(u, v) = n.
    const std::array<std::array<glm::vec3, 3>, 6> faces{{
        {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
    }};
    for (const auto& [n, u, v] : faces) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec2 k : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
            vertices.push_back({0.5f * (n + k.x * u + k.y * v), n});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return Mesh(std::move(vertices), std::move(indices));
}

Mesh makeSphere(int segments, int stacks) {
    std::vector<Ring> profile;
    hemisphere(profile, 0.5f, 0.0f, false, stacks / 2);
    profile.pop_back(); // the top half starts on the same equator
    hemisphere(profile, 0.5f, 0.0f, true, stacks - stacks / 2);
    return lathe(profile, segments);
}

Mesh makeCylinder(int segments) {
    // Caps have their own rings so their edges stay sharp.
    const std::vector<Ring> profile{
        {0.0f, -1.0f, 0.0f, -1.0f}, {0.5f, -1.0f, 0.0f, -1.0f}, {0.5f, -1.0f, 1.0f, 0.0f},
        {0.5f, 1.0f, 1.0f, 0.0f},   {0.5f, 1.0f, 0.0f, 1.0f},   {0.0f, 1.0f, 0.0f, 1.0f},
    };
    return lathe(profile, segments);
}

// The round primitives at each level of detail: segments around y, and rings per quarter circle.
constexpr std::array<int, kPrimitiveDetailLevels> kSegments{32, 16, 8};
constexpr std::array<int, kPrimitiveDetailLevels> kSphereRings{8, 4, 2};
constexpr std::array<int, kPrimitiveDetailLevels> kCapsuleRings{6, 3, 2};

Mesh sphereAt(int level) {
    return makeSphere(kSegments[static_cast<std::size_t>(level)],
                      2 * kSphereRings[static_cast<std::size_t>(level)]);
}

Mesh capsuleAt(int level) {
    std::vector<Ring> profile;
    hemisphere(profile, 0.5f, -0.5f, false, kCapsuleRings[static_cast<std::size_t>(level)]);
    // the two equators make the straight middle
    hemisphere(profile, 0.5f, 0.5f, true, kCapsuleRings[static_cast<std::size_t>(level)]);
    return lathe(profile, kSegments[static_cast<std::size_t>(level)]);
}

Mesh cylinderAt(int level) {
    return makeCylinder(kSegments[static_cast<std::size_t>(level)]);
}

Mesh makePlane() {
    const glm::vec3 n{0, 1, 0};
    std::vector<Vertex> vertices{
        {{-5, 0, -5}, n}, {{-5, 0, 5}, n}, {{5, 0, 5}, n}, {{5, 0, -5}, n}, // cross(+z, +x) = +y
    };
    return Mesh(std::move(vertices), {0, 1, 2, 0, 2, 3});
}

} // namespace

const std::shared_ptr<const Mesh>& Mesh::primitive(PrimitiveType type) {
    return primitive(type, 0);
}

const std::shared_ptr<const Mesh>& Mesh::primitive(PrimitiveType type, int coarseness) {
    using Levels = std::array<std::shared_ptr<const Mesh>, kPrimitiveDetailLevels>;
    const auto levels = [](auto make) {
        Levels out;
        for (int level = 0; level < kPrimitiveDetailLevels; ++level)
            out[static_cast<std::size_t>(level)] = std::make_shared<const Mesh>(make(level));
        return out;
    };
    const auto same = [](Mesh mesh) {
        const auto shared = std::make_shared<const Mesh>(std::move(mesh));
        Levels out;
        out.fill(shared);
        return out;
    };
    // Built once on first use, never changed afterwards.
    static const std::array<Levels, kPrimitiveCount> meshes{
        same(makeBox()), levels(sphereAt), levels(capsuleAt), levels(cylinderAt), same(makePlane()),
    };
    const int level = std::clamp(coarseness, 0, kPrimitiveDetailLevels - 1);
    return meshes[static_cast<std::size_t>(type)][static_cast<std::size_t>(level)];
}

Mesh Mesh::sphere(int segments, int stacks) {
    if (segments < 3 || stacks < 2)
        throw std::invalid_argument("a sphere needs at least 3 segments and 2 stacks");
    return makeSphere(segments, stacks);
}

Mesh Mesh::dome(int segments, int stacks) {
    if (segments < 3 || stacks < 1)
        throw std::invalid_argument("a dome needs at least 3 segments and 1 stack");
    std::vector<Ring> profile;
    hemisphere(profile, 0.5f, 0.0f, true, stacks);
    return lathe(profile, segments);
}

Mesh Mesh::cylinder(int segments) {
    if (segments < 3)
        throw std::invalid_argument("a cylinder needs at least 3 segments");
    return makeCylinder(segments);
}

} // namespace eng
