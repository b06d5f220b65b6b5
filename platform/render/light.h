// The scene's directional light (the sun): it shines along its object's forward axis. The first
// active one is used; without one the renderer uses a default sun.
// Tested by tests/platform/render/renderer_test.cpp (faces toward a sun behind the camera lit near full,
// shadows falling along its direction) and tests/platform/render/draw_registry_test.cpp (a sun already in the
// scene is listed).
#pragma once

#include "platform/scene/component.h"

#include <glm/vec3.hpp>

namespace eng {

class Light : public Component {
public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    // Ambient light from the sky above and bounced from the ground below.
    glm::vec3 ambientSky{0.42f, 0.47f, 0.56f};
    glm::vec3 ambientGround{0.30f, 0.28f, 0.25f};
    bool shadows = true;
    // Shadows are drawn for this far in front of the camera.
    float shadowDistance = 60.0f;

    glm::vec3 direction() const;

    // Joins and leaves the scene's list of lights the renderer chooses from.
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
