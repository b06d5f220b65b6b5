// What the renderer draws from one scene: its enabled mesh renderers, particle systems, cameras and
// lights, each kind listed in scene order by the components themselves as they are switched on and
// off, so a frame reads the lists instead of searching every component of every object.
#pragma once

#include "platform/render/debug_shapes.h"
#include "platform/scene/component_list.h"

namespace eng {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Scene;

class DrawRegistry {
public:
    // Offers its lists to the scene and takes in what is already switched on there.
    explicit DrawRegistry(Scene& scene);
    ~DrawRegistry();
    DrawRegistry(const DrawRegistry&) = delete;
    DrawRegistry& operator=(const DrawRegistry&) = delete;

    // Components being destroyed stay listed until the end of the frame: readers skip those that
    // are not isActiveAndEnabled().
    const ComponentList<MeshRenderer>& meshes() const { return m_meshes; }
    const ComponentList<ParticleSystem>& particles() const { return m_particles; }
    const ComponentList<Camera>& cameras() const { return m_cameras; }
    const ComponentList<Light>& lights() const { return m_lights; }
    DebugShapes& shapes() { return m_shapes; }

private:
    Scene& m_scene;
    ComponentList<MeshRenderer> m_meshes;
    ComponentList<ParticleSystem> m_particles;
    ComponentList<Camera> m_cameras;
    ComponentList<Light> m_lights;
    DebugShapes m_shapes;
};

} // namespace eng
