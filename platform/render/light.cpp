/*
 * Takes the light's direction from its transform and keeps the light listed only while it is
 * enabled.
 */
#include "platform/render/light.h"

#include "platform/scene/component_list.h"
#include "platform/scene/transform.h"

namespace eng {

glm::vec3 Light::direction() const {
    return transform().forward();
}

void Light::onEnable() {
    ComponentList<Light>::enter(*this);
}

void Light::onDisable() {
    ComponentList<Light>::leave(*this);
}

} // namespace eng
