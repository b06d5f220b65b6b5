// What the renderer keeps on the GPU: its programs and their uniforms, the meshes uploaded by slot,
// the instance and particle buffers, the sun's shadow map and the multisampled colour target.
// Tested through the frames of tests/platform/render/renderer_test.cpp (a 500-brick wall in a handful of
// instanced calls, shadows from the sun's map, multisampled edges, a shadow mesh cast in place of the shown
// one) and tests/platform/render/particles_test.cpp (a thousand particles in one draw).
#pragma once

#include "platform/render/frame_draws.h"
#include "platform/render/mesh.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

inline constexpr int kShadowMapSize = 2048;

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint colours = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    // The shadow pass needs positions only: corners shared by several faces are one vertex there,
    // which for a box is a third of the vertex work.
    GLuint shadowVao = 0;
    GLuint shadowVertices = 0;
    GLuint shadowIndices = 0;
    GLsizei shadowIndexCount = 0;
    std::int64_t triangles = 0;
    MeshBounds bounds;
    std::weak_ptr<const Mesh> source; // expired: the slot may be reused
};

class GpuResources final : public MeshSlots {
public:
    GpuResources() = default;
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // False with `error` set when a program does not build or the shadow map cannot be drawn into.
    bool init(std::string& error);

    std::uint32_t slot(const std::shared_ptr<const Mesh>& mesh) override;
    const MeshBounds& bounds(std::uint32_t slot) const override { return m_meshes[slot].bounds; }
    std::uint32_t detail(std::uint32_t primitive, int level) const override {
        return m_detailSlots[primitive][static_cast<std::size_t>(level)];
    }
    const GpuMesh& mesh(std::uint32_t slot) const { return m_meshes[slot]; }
    // Frees the buffers of meshes nobody holds any more.
    void purgeMeshes();
    // Meshes uploaded, and the time it took, since the last call.
    std::pair<int, double> takeUploads();

    // The batches' instance data, and where a batch's instances start in it for a mesh's vertex array.
    void uploadInstances(const std::vector<GpuInstance>& instances);
    void bindInstances(GLuint vao, std::uint32_t first, bool shadowPass);
    void uploadParticles(const std::vector<GpuParticle>& particles, std::size_t room);
    // The multisampled target at this size, made again when the size or sample count changes; none
    // (msaaFbo 0) at 0 samples or where the driver refuses it.
    void ensureTarget(glm::ivec2 size, int samples);

    GLuint lit = 0, shadow = 0, sky = 0, particle = 0;
    // The same two programs for a mesh drawn once, with its object's data in uniforms.
    GLuint litOne = 0, shadowOne = 0;
    struct ObjectUniforms {
        GLint model = -1, normalMatrix = -1, color = -1, params = -1;
    } litObject, shadowObject;
    // What every lit draw of a frame shares, looked up once for each of the two lit programs.
    struct FrameUniforms {
        GLuint program = 0;
        GLint viewProjection = -1, lightViewProjection = -1, normalOffset = -1, lightDirection = -1,
              lightColor = -1, ambientSky = -1, ambientGround = -1, cameraPosition = -1, fogColor = -1,
              fogDensity = -1, shadows = -1, shadowMap = -1;
    };
    std::array<FrameUniforms, 2> litFrame;
    std::array<std::pair<GLuint, GLint>, 2> shadowFrame; // each shadow program's light matrix
    GLuint emptyVao = 0;
    GLuint particleVao = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    GLuint msaaFbo = 0;
    int msaaSamples = 0;
    int maxSamples = 0;

private:
    // Exact positions as keys: welding only joins corners that are bit for bit the same.
    struct PositionHash {
        std::size_t operator()(const glm::vec3& p) const {
            std::uint32_t bits[3];
            const glm::vec3 q = p + glm::vec3(0.0f); // -0 and 0 are equal keys: one hash
            std::memcpy(bits, &q, sizeof(bits));
            return (static_cast<std::size_t>(bits[0]) * 73856093u) ^
                   (static_cast<std::size_t>(bits[1]) * 19349663u) ^
                   (static_cast<std::size_t>(bits[2]) * 83492791u);
        }
    };

    void upload(GpuMesh& gpu, const Mesh& mesh);

    GLuint m_instanceBuffer = 0;
    std::size_t m_instanceCapacity = 0;
    GLuint m_particleBuffer = 0;
    std::size_t m_particleCapacity = 0; // bytes
    GLuint m_msaaColor = 0, m_msaaDepth = 0;
    glm::ivec2 m_msaaSize{0};

    std::vector<GpuMesh> m_meshes;
    std::unordered_map<const Mesh*, std::uint32_t> m_meshSlots;
    // The slot of each primitive at each level of detail; level 0 is the primitive's own slot.
    std::array<std::array<std::uint32_t, kPrimitiveDetailLevels>, kPrimitiveCount> m_detailSlots{};
    int m_uploads = 0;
    double m_uploadMs = 0.0;

    // Scratch of uploads.
    std::vector<glm::vec3> m_weldPositions;
    std::vector<std::uint32_t> m_weldIndices;
    std::vector<std::uint32_t> m_weldRemap;
    std::unordered_map<glm::vec3, std::uint32_t, PositionHash> m_weldFound;
    std::vector<glm::u8vec4> m_white;
};

} // namespace eng
