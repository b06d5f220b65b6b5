/*
 * Enters a renderer in the component list when enabled and removes it when disabled.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/scene/component_list.h"

namespace eng {

void MeshRenderer::onEnable() {
    ComponentList<MeshRenderer>::enter(*this);
}

void MeshRenderer::onDisable() {
    ComponentList<MeshRenderer>::leave(*this);
}

} // namespace eng
