/*
 * Owns the lists a renderer reads and offers them through the scene's services for as long as it
 * lives. The constructor provides the lists, then fills them with components already enabled; the
 * destructor withdraws them. The services hold pointers to its members and it keeps a reference to
 * the scene, so the scene must outlive it.
 */
#include "platform/render/draw_registry.h"

#include "platform/anim/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace eng {

DrawRegistry::DrawRegistry(Scene& scene) : m_scene(scene) {
    Services& services = scene.services();
    services.provide(&m_meshes);
    services.provide(&m_particles);
    services.provide(&m_cameras);
    services.provide(&m_lights);
    services.provide(&m_shapes);
    // Once, for a registry made after its scene was filled; from here on the components report.
    for (const auto& object : scene.objects()) {
        for (const auto& component : object->components()) {
            Component* c = component.get();
            // Disabled components are left out here and join through their own onEnable() when
            // switched on.
            if (!c->isActiveAndEnabled())
                continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(c))
                m_meshes.add(*r);
            else if (auto* p = dynamic_cast<ParticleSystem*>(c))
                m_particles.add(*p);
            else if (auto* cam = dynamic_cast<Camera*>(c))
                m_cameras.add(*cam);
            else if (auto* l = dynamic_cast<Light*>(c))
                m_lights.add(*l);
        }
    }
}

// Withdrawn before the members are destroyed, so the services keep no pointer to a dead list.
DrawRegistry::~DrawRegistry() {
    Services& services = m_scene.services();
    services.withdraw(&m_meshes);
    services.withdraw(&m_particles);
    services.withdraw(&m_cameras);
    services.withdraw(&m_lights);
    services.withdraw(&m_shapes);
}

} // namespace eng
