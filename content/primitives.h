// Small helpers the scene builders share: a coloured primitive on a new object, and a steady spin for
// display objects (coins, jackpots).
// Tested through the scenes built with it: the RenderTest screenshots of tests/app/run_window_test.cpp (its
// primitives in place, and a later frame differs as the spun box turns), tests/content/steady_frame_test.cpp
// and the spectators' pictures in tests/content/crowd_gl_test.cpp.
#pragma once

#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace content {

inline eng::MeshRenderer& primitive(eng::Scene& scene, const char* name, eng::PrimitiveType type,
                                    const glm::vec3& at, const glm::vec4& color,
                                    eng::Transform* parent = nullptr) {
    eng::GameObject& o = scene.createObject(name, parent);
    o.transform().setLocalPosition(at);
    return o.addComponent<eng::MeshRenderer>(type, color);
}

// Turns its object about a local axis on the game clock.
class Spin : public eng::Component {
public:
    float degreesPerSecond = 30.0f;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    void onUpdate() override {
        const float step = glm::radians(degreesPerSecond) * scene().time().deltaTime();
        transform().setLocalRotation(transform().localRotation() * glm::angleAxis(step, axis));
    }
};

} // namespace content
