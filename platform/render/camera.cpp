#include "platform/render/camera.h"

#include "platform/scene/component_list.h"
#include "platform/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace eng {

void Camera::onEnable() {
    ComponentList<Camera>::enter(*this);
}

void Camera::onDisable() {
    ComponentList<Camera>::leave(*this);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The world's forward is +z with +x to the right, OpenGL's view looks down -z: mirroring z
    // maps one onto the other (and flips the winding the renderer culls by).
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    const glm::mat4 toCamera = rotation * glm::translate(glm::mat4(1.0f), -t.position());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * toCamera;
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float nearPlane = std::max(nearClip, 1e-4f);
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    return glm::perspective(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world, float aspect) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix(aspect) * view;
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

} // namespace eng
