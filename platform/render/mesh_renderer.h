// Draws a mesh at its object's transform in one material colour. Renderers of the same mesh are
// drawn together in one instanced call, whatever their colours.
// Tested by tests/platform/render/frame_draws_test.cpp (renderers of one mesh in one batch whatever their
// colours, culling, level of detail), tests/platform/render/draw_registry_test.cpp (listed only while
// switched on) and tests/platform/render/renderer_test.cpp (a 500-brick wall in a handful of draw calls).
#pragma once

#include "platform/render/mesh.h"
#include "platform/scene/component.h"

#include <glm/vec4.hpp>

#include <memory>

namespace eng {

struct Material {
    glm::vec4 color{1.0f}; // alpha below 1 draws blended, after the opaque objects
    bool unlit = false;    // flat colour, for glowing things (exhaust, markers)
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveType type, const glm::vec4& color = glm::vec4(1.0f))
        : mesh(Mesh::primitive(type)), material{color} {}

    std::shared_ptr<const Mesh> mesh = Mesh::primitive(PrimitiveType::Box);
    // Drawn instead of `mesh` while every point of `mesh`'s box lies farther than `farFrom` from the
    // camera: fewer triangles for what is only a few pixels across.
    std::shared_ptr<const Mesh> farMesh;
    float farFrom = 0.0f;
    // When set, what is drawn into the sun's map instead of the shown mesh's casting triangles, near
    // or far: a coarser shape throws much the same shadow for fewer triangles, and the same at any
    // distance.
    std::shared_ptr<const Mesh> shadowMesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    // Drawn after the other opaque things: for something large that most of the scene stands on (the
    // ground), whose covered parts are then skipped by the depth test instead of shaded and drawn over.
    bool drawnLast = false;

    // Joins and leaves the scene's list of what is drawn.
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
