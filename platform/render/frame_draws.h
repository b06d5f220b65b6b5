// What one frame of the scene draws, worked out as plain data without GL: the camera and light it is
// seen by, the mesh renderers in view and in the sun's at their level of detail, in instanced batches
// in the order the passes draw them, and the particles far to near. The renderer hands it to GL.
#pragma once

#include "platform/render/mesh.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Camera;
class DrawRegistry;
class Light;
class ParticleSystem;

// Per-instance data, laid out as the instance attributes read it.
struct GpuInstance {
    glm::mat4 model;
    glm::vec4 normal[3]; // columns of the normal matrix; w unused
    glm::vec4 color;
    glm::vec4 params; // x: unlit, y: receives shadows
};
static_assert(sizeof(GpuInstance) == 36 * sizeof(float));

// Per-particle data, laid out as the particle program's attributes read it.
struct GpuParticle {
    glm::vec4 centreSize; // xyz: world position, w: size
    glm::vec4 color;
    float additive; // 1: adds light, 0: covers
};
static_assert(sizeof(GpuParticle) == 9 * sizeof(float));

// The six planes of a view volume, facing inwards (xyz: normal, w: offset).
struct Frustum {
    std::array<glm::vec4, 6> planes;

    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (glm::vec4& p : planes)
            p /= glm::length(glm::vec3(p));
    }
    bool touches(const glm::vec3& centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius)
                return false;
        return true;
    }
    // An axis-aligned box: tighter than its bounding sphere for long flat things (a strip of land
    // beside the track reaches far behind the camera as a sphere, not as a box).
    bool touchesBox(const glm::vec3& centre, const glm::vec3& half) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -glm::dot(glm::abs(glm::vec3(p)), half))
                return false;
        return true;
    }
};

// Bounding boxes in mesh space (centre, half size): of the whole mesh, and of the triangles the shadow
// pass draws. A baked patch of land is wide but throws shadows only near its middle, so the sun's
// volume is tested against the casters alone.
struct MeshBounds {
    glm::vec3 centre{0.0f};
    glm::vec3 half{0.0f};
    glm::vec3 shadowCentre{0.0f};
    glm::vec3 shadowHalf{0.0f};
    float radius = 0.0f; // of the bounding sphere around the whole box, for the level of detail
    bool casts = false;  // has triangles that throw shadows

    static MeshBounds of(const Mesh& mesh);
};

// The meshes the frame may draw, each known by a slot: the renderer's uploaded meshes (or a test's
// table). The primitives' slots are their types.
class MeshSlots {
public:
    // The mesh's slot, made (and uploaded) when the mesh is new: that may move what bounds() gave.
    virtual std::uint32_t slot(const std::shared_ptr<const Mesh>& mesh) = 0;
    virtual const MeshBounds& bounds(std::uint32_t slot) const = 0;
    // The slot of a primitive (by its slot) at a level of detail; level 0 is the primitive's own.
    virtual std::uint32_t detail(std::uint32_t primitive, int level) const = 0;

protected:
    ~MeshSlots() = default;
};

// Where one frame is seen from, by the camera and by the sun.
struct Sight {
    glm::vec3 eye{0.0f};
    // Half the picture's height over the tangent of half the field of view: pixels per metre at 1 m.
    float pixelsAtOneMetre = 1.0f;
    const Frustum& view;
    const Frustum* sun = nullptr; // null when the sun throws no shadows
    float sunTexelsPerMetre = 1.0f;
};

// One draw call: `count` instances of one mesh from `first` in instances(); drawn once (from uniforms)
// when `count` is 1.
struct DrawBatch {
    std::uint32_t mesh;
    std::uint32_t first;
    std::uint32_t count;
    bool last;
    float depth; // of its first item
};

class FrameDraws {
public:
    // The deepest active camera (the first of equals), the first active light, every mesh renderer
    // with something to show (its far mesh where all of it is far from the camera) and the particle
    // systems with live particles. Uploads meshes first seen through `meshes`.
    void collect(const DrawRegistry& draws, MeshSlots& meshes);
    Camera* camera() const { return m_camera; }
    Light* light() const { return m_light; }

    // Drops what the camera does not see (casters: what the sun does not), draws round primitives
    // seen small coarser, and puts the rest into batches in the order each pass draws them.
    void batch(const MeshSlots& meshes, const Sight& sight);
    // Instanced batches first, in their meshes' order, then those drawn once near to far by the
    // nearest point of their box; then the same again of those drawn last.
    const std::vector<DrawBatch>& opaque() const { return m_opaqueBatches; }
    // Far to near by their boxes' centres, so nearer glass covers farther.
    const std::vector<DrawBatch>& blended() const { return m_blendedBatches; }
    // Instanced batches first, then those drawn once; then the same of those drawn last.
    const std::vector<DrawBatch>& shadow() const { return m_shadowBatches; }
    // What the batches draw, batch after batch.
    const std::vector<GpuInstance>& instances() const { return m_sorted; }
    // The instances shown in the picture (opaque and blended).
    int shown() const { return m_shown; }

    // The particles in `view`, far to near along `forward` across all systems.
    void sortParticles(const Frustum& view, const glm::vec3& eye, const glm::vec3& forward);
    const std::vector<GpuParticle>& particles() const { return m_particleUpload; }
    // Room for every system's full buffer: a plume filling up over its first seconds then grows
    // nothing, and only a new system (or a bigger capacity) makes room again.
    std::size_t particleRoom() const { return m_particleRoom; }

private:
    // One mesh renderer drawn: its instance and what each pass draws of it.
    struct Item {
        std::uint32_t mesh;
        std::uint32_t casterMesh; // drawn into the sun's map
        std::uint32_t instance;
        bool casts;
        bool last; // drawn after the other opaque items
        float depth;
        // World bounding boxes (centre, half size) of what each pass draws of it.
        glm::vec3 centre;
        glm::vec3 half;
        glm::vec3 shadowCentre;
        glm::vec3 shadowHalf;
        float radius; // world bounding sphere, for the level of detail
    };
    struct ParticleSource {
        const ParticleSystem* system;
        float additive;
    };
    struct ParticleKey {
        float depth;
        std::uint32_t index;
    };

    std::uint32_t detailFor(const MeshSlots& meshes, std::uint32_t slot, float pixels) const;

    Camera* m_camera = nullptr;
    Light* m_light = nullptr;
    int m_shown = 0;
    std::size_t m_particleRoom = 0;
    // Reused every frame: steady frames do not allocate.
    std::vector<GpuInstance> m_collected;
    std::vector<GpuInstance> m_sorted;
    std::vector<Item> m_opaque;
    std::vector<Item> m_blended;
    std::vector<Item> m_casters;
    std::vector<DrawBatch> m_opaqueBatches;
    std::vector<DrawBatch> m_blendedBatches;
    std::vector<DrawBatch> m_shadowBatches;
    std::vector<ParticleSource> m_particleSources;
    std::vector<GpuParticle> m_particleScratch; // gathered in scene order
    std::vector<ParticleKey> m_particleOrder;
    std::vector<GpuParticle> m_particleUpload; // far to near
};

} // namespace eng
