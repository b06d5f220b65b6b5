// Culling, levels of detail and batching of one frame, without GL: what is drawn, in which order and
// in which instanced batches.
#include "platform/render/frame_draws.h"

#include "platform/anim/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/draw_registry.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_look.h"
#include "platform/scene/game_object.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

MeshBounds MeshBounds::of(const Mesh& mesh) {
    glm::vec3 castMin(0.0f), castMax(0.0f);
    for (std::size_t i = 0; i < mesh.castingIndexCount(); ++i) {
        const glm::vec3& p = mesh.vertices()[mesh.indices()[i]].position;
        castMin = i ? glm::min(castMin, p) : p;
        castMax = i ? glm::max(castMax, p) : p;
    }
    MeshBounds b;
    b.centre = 0.5f * (mesh.boundsMin() + mesh.boundsMax());
    b.half = 0.5f * (mesh.boundsMax() - mesh.boundsMin());
    b.radius = glm::length(b.half);
    b.shadowCentre = 0.5f * (castMin + castMax);
    b.shadowHalf = 0.5f * (castMax - castMin);
    b.casts = mesh.castingIndexCount() > 0;
    return b;
}

void FrameDraws::collect(const DrawRegistry& draws, MeshSlots& meshes) {
    m_collected.clear();
    m_opaque.clear();
    m_blended.clear();
    m_particleSources.clear();
    m_camera = nullptr;
    m_light = nullptr;
    // The deepest camera, the first of equals; the first light. The camera first: it picks the
    // detail of what is drawn.
    Camera*& camera = m_camera;
    draws.cameras().forEach([&camera](Camera& c) {
        if (c.isActiveAndEnabled() && (!camera || c.depth > camera->depth))
            camera = &c;
    });
    const glm::vec3 eye = camera ? camera->transform().position() : glm::vec3(0.0f);
    // Listed components that are being destroyed wait for the end of the frame to leave the lists.
    draws.meshes().forEach([this, &meshes, camera, &eye](MeshRenderer& r) {
        if (!r.isActiveAndEnabled() || !r.mesh || r.mesh->indices().empty())
            return;
        const glm::mat4& model = r.transform().localToWorld();
        const glm::mat3 linear(model);
        // A zero scale has nothing to show and no normal matrix.
        if (std::abs(glm::determinant(linear)) < 1e-12f)
            return;
        // A box turned and scaled into the world: the world box around it.
        const glm::mat3 reach(glm::abs(linear[0]), glm::abs(linear[1]), glm::abs(linear[2]));
        const std::shared_ptr<const Mesh>* shown = &r.mesh;
        if (camera && r.farMesh && !r.farMesh->indices().empty()) {
            // The nearest point of the mesh's box in the world, against the camera.
            const glm::vec3 half = 0.5f * (r.mesh->boundsMax() - r.mesh->boundsMin());
            const glm::vec3 centre(model * glm::vec4(r.mesh->boundsMin() + half, 1.0f));
            const glm::vec3 gap = glm::max(glm::abs(eye - centre) - reach * half, glm::vec3(0.0f));
            if (glm::dot(gap, gap) > r.farFrom * r.farFrom)
                shown = &r.farMesh;
        }
        const glm::mat3 normal = glm::inverseTranspose(linear);
        const Material& m = r.material;
        const GpuInstance instance{
            model,
            {glm::vec4(normal[0], 0), glm::vec4(normal[1], 0), glm::vec4(normal[2], 0)},
            m.color,
            {m.unlit ? 1.0f : 0.0f, r.receiveShadows ? 1.0f : 0.0f, 0, 0}};
        const bool ownShadow = r.shadowMesh && !r.shadowMesh->indices().empty();
        // Both slots before either is looked at: a new upload may move the others.
        const std::uint32_t casterSlot = ownShadow ? meshes.slot(r.shadowMesh) : 0;
        const std::uint32_t slot = meshes.slot(*shown);
        const MeshBounds& bounds = meshes.bounds(slot);
        const MeshBounds& caster = ownShadow ? meshes.bounds(casterSlot) : bounds;
        const float scale =
            std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
        const Item item{slot,
                        ownShadow ? casterSlot : slot,
                        static_cast<std::uint32_t>(m_collected.size()),
                        r.castShadows && caster.casts,
                        r.drawnLast,
                        0.0f,
                        glm::vec3(model * glm::vec4(bounds.centre, 1.0f)),
                        reach * bounds.half,
                        glm::vec3(model * glm::vec4(caster.shadowCentre, 1.0f)),
                        reach * caster.shadowHalf,
                        bounds.radius * scale};
        m_collected.push_back(instance);
        (m.color.a < 1.0f ? m_blended : m_opaque).push_back(item);
    });
    draws.particles().forEach([this](ParticleSystem& ps) {
        if (!ps.isActiveAndEnabled() || ps.aliveCount() == 0)
            return;
        const ParticleLook* look = ps.gameObject().getComponent<ParticleLook>();
        const bool additive = !look || look->blend == ParticleBlend::Additive;
        m_particleSources.push_back(ParticleSource{&ps, additive ? 1.0f : 0.0f});
    });
    Light*& light = m_light;
    draws.lights().forEach([&light](Light& l) {
        if (l.isActiveAndEnabled() && !light)
            light = &l;
    });
}

std::uint32_t FrameDraws::detailFor(const MeshSlots& meshes, std::uint32_t slot, float pixels) const {
    if (slot >= kPrimitiveCount)
        return slot;
    // An outline of n segments around a circle of r pixels strays from it by r (1 - cos(pi / n)): with
    // 8 segments that is under half a pixel up to a radius of 6 pixels, with 16 up to 24. The radius
    // here is the bounding sphere's, never smaller than the object's own.
    const int level = pixels <= 6.0f ? 2 : pixels <= 24.0f ? 1 : 0;
    return meshes.detail(slot, level);
}

void FrameDraws::batch(const MeshSlots& meshes, const Sight& sight) {
    const glm::vec3& eye = sight.eye;
    // Casters are whatever the sun's volume holds, seen or not: a tree behind the camera still
    // throws its shadow into the picture.
    m_casters.clear();
    if (sight.sun)
        for (const Item& item : m_opaque)
            if (item.casts && sight.sun->touchesBox(item.shadowCentre, item.shadowHalf)) {
                m_casters.push_back(item);
                m_casters.back().mesh = item.casterMesh;
            }
    const auto unseen = [&view = sight.view](const Item& item) {
        return !view.touchesBox(item.centre, item.half);
    };
    std::erase_if(m_opaque, unseen);
    std::erase_if(m_blended, unseen);

    // Round primitives seen small are drawn coarser: the software rasteriser's memory and time grow
    // with every triangle it is sent, and most of a crowd is a few pixels tall. Seen from the camera
    // by their nearest distance, seen from the sun by the shadow map's texels.
    const auto seen = [&](Item& item) {
        const float distance = std::max(glm::length(item.centre - eye) - item.radius, 0.01f);
        item.mesh = detailFor(meshes, item.mesh, item.radius * sight.pixelsAtOneMetre / distance);
    };
    std::for_each(m_opaque.begin(), m_opaque.end(), seen);
    std::for_each(m_blended.begin(), m_blended.end(), seen);
    for (Item& item : m_casters)
        item.mesh = detailFor(meshes, item.mesh, item.radius * sight.sunTexelsPerMetre);

    // Equal meshes side by side: each mesh is one instanced draw per pass.
    const auto byMesh = [](const Item& a, const Item& b) { return a.mesh < b.mesh; };
    // Those drawn last after the rest, so their hidden parts fail the depth test before they are shaded.
    std::sort(m_opaque.begin(), m_opaque.end(),
              [](const Item& a, const Item& b) { return a.last != b.last ? b.last : a.mesh < b.mesh; });
    std::sort(m_casters.begin(), m_casters.end(), byMesh);
    // Blended ones far to near, so nearer glass covers farther.
    for (Item& item : m_blended)
        item.depth = glm::length(item.centre - eye);
    std::sort(m_blended.begin(), m_blended.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });

    m_sorted.clear();
    const auto build = [this](const std::vector<Item>& items, std::vector<DrawBatch>& batches) {
        batches.clear();
        for (const Item& item : items) {
            const auto index = static_cast<std::uint32_t>(m_sorted.size());
            m_sorted.push_back(m_collected[item.instance]);
            if (!batches.empty() && batches.back().mesh == item.mesh && batches.back().last == item.last)
                ++batches.back().count;
            else
                batches.push_back(DrawBatch{item.mesh, index, 1, item.last, item.depth});
        }
    };
    for (Item& item : m_opaque) {
        const glm::vec3 gap = glm::max(glm::abs(eye - item.centre) - item.half, glm::vec3(0.0f));
        item.depth = glm::length(gap);
    }
    build(m_opaque, m_opaqueBatches);
    // Those drawn last after the rest; instanced ones before those drawn once, so the program changes
    // at most twice (and twice more for those drawn last). What is drawn once goes near to far (by the
    // nearest point of its box): then the nearer covers the farther before the farther is shaded.
    // Instanced batches keep their order. (No stable sort: it takes memory every frame; the first
    // instance's index breaks the ties instead.)
    std::sort(m_opaqueBatches.begin(), m_opaqueBatches.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.last != b.last)
            return b.last;
        const float da = a.count == 1 ? a.depth : -1.0f, db = b.count == 1 ? b.depth : -1.0f;
        return da != db ? da < db : a.first < b.first;
    });
    build(m_blended, m_blendedBatches);
    m_shown = static_cast<int>(m_sorted.size());
    build(m_casters, m_shadowBatches);
    std::sort(m_shadowBatches.begin(), m_shadowBatches.end(), [](const DrawBatch& a, const DrawBatch& b) {
        const bool onceA = a.count == 1, onceB = b.count == 1;
        if (a.last != b.last)
            return b.last;
        return onceA != onceB ? onceB : a.first < b.first;
    });
}

void FrameDraws::sortParticles(const Frustum& view, const glm::vec3& eye, const glm::vec3& forward) {
    m_particleScratch.clear();
    m_particleOrder.clear();
    m_particleUpload.clear();
    // Room for every system's full buffer, CPU and GPU side.
    std::size_t room = 0;
    for (const ParticleSource& source : m_particleSources)
        room += source.system->settings().maxParticles;
    m_particleRoom = room;
    m_particleScratch.reserve(room);
    m_particleOrder.reserve(room);
    m_particleUpload.reserve(room);
    for (const ParticleSource& source : m_particleSources) {
        for (const Particle& p : source.system->particles()) {
            // Nothing to see in a particle grown to nothing or faded out; one gone wrong is skipped
            // rather than smeared over the screen.
            if (!(p.size > 0.0f) || !(p.color.a > 0.0f) || !std::isfinite(p.size) ||
                !std::isfinite(p.position.x + p.position.y + p.position.z))
                continue;
            if (!view.touches(p.position, 0.5f * p.size))
                continue;
            const auto index = static_cast<std::uint32_t>(m_particleScratch.size());
            m_particleOrder.push_back(ParticleKey{glm::dot(p.position - eye, forward), index});
            m_particleScratch.push_back(GpuParticle{glm::vec4(p.position, p.size), p.color, source.additive});
        }
    }
    // Far to near across all systems, so smoke nearer the camera covers what lies behind it; glow
    // adds up in any order.
    std::sort(m_particleOrder.begin(), m_particleOrder.end(),
              [](const ParticleKey& a, const ParticleKey& b) { return a.depth > b.depth; });
    for (const ParticleKey& key : m_particleOrder)
        m_particleUpload.push_back(m_particleScratch[key.index]);
}

} // namespace eng
