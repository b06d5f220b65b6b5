// Moves the level camera: glued to a target placement, following it at the start offset with
// smoothing, or gliding once from a start placement onto the target.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace game {

enum class enum_FlyCameraState : std::int32_t {
    IDLE = 0, // glued to the target
    FLY = 1,  // follows at the start offset
    GLUE = 2, // glides from the start placement onto the target, then IDLE
};

class CameraHandler : public eng::Component {
public:
    // The instance of the current scene; cleared when it is destroyed.
    static CameraHandler* instace;

    // The objects whose transforms give the target placement and the start placement, and the camera
    // object that is moved.
    eng::Handle<eng::GameObject> m_TransformTo;
    eng::Handle<eng::GameObject> m_TransForm;
    eng::Handle<eng::GameObject> m_CurentCamera;
    enum_FlyCameraState en_FlyCameraState = enum_FlyCameraState::IDLE;
    // Fraction of the remaining distance covered per second while following.
    float f_FlyCameraSpeed = 5.0f;
    // Glide progress, 0 to 1.
    float f_Time = 0.0f;

    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;
    void onDestroy() override;

private:
    glm::vec3 v_TransformTo{0.0f};
    // Where the follow last put the camera while following (the camera's effects may have moved it
    // since); taken from the camera when the following starts.
    glm::vec3 v_Follow{0.0f};
    bool b_Following = false;
    glm::vec3 v_StartShift{0.0f};
};

} // namespace game
