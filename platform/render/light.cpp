#include "platform/render/light.h"

#include "platform/scene/transform.h"

namespace eng {

glm::vec3 Light::direction() const {
    return transform().forward();
}

} // namespace eng
