// The camera the scene is seen through: a perspective view along its object's forward axis (+z),
// with +x to the right of the picture and +y up. The active camera with the highest depth draws.
#pragma once

#include "platform/scene/component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace eng {

struct SkyGradient {
    glm::vec3 zenith{0.24f, 0.46f, 0.82f};
    glm::vec3 horizon{0.74f, 0.84f, 0.94f};
    glm::vec3 below{0.52f, 0.56f, 0.60f}; // under the horizon, where no ground is drawn
};

class Camera : public Component {
public:
    enum class Clear : std::uint8_t { Sky, SolidColor };

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int depth = 0;
    Clear clear = Clear::Sky;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    SkyGradient sky;
    // Exponential-squared fog toward the horizon colour; 0 is none.
    float fogDensity = 0.0f;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    glm::mat4 viewProjection(float aspect) const { return projectionMatrix(aspect) * viewMatrix(); }
    // x and y 0..1 from the bottom left of the picture, z the distance in front of the camera.
    glm::vec3 worldToViewportPoint(const glm::vec3& world, float aspect) const;

    // Joins and leaves the scene's list of cameras the renderer chooses from.
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
