#include "camera/camera_handler.h"

#include "camera/lerp.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace game {

CameraHandler* CameraHandler::instace = nullptr;

void CameraHandler::onCreate() {
    instace = this;
}

void CameraHandler::onStart() {
    if (!m_TransformTo || !m_CurentCamera)
        eng::log::warn("CameraHandler on '{}': no {} set, the camera is not moved", gameObject().name(),
                       !m_TransformTo ? "target" : "camera");
    // Measured once; without a start placement the shift stays zero and following heads for the
    // target itself.
    if (m_TransForm && m_TransformTo)
        v_StartShift = m_TransForm->transform().position() - m_TransformTo->transform().position();
    else if (en_FlyCameraState == enum_FlyCameraState::GLUE)
        eng::log::warn("CameraHandler on '{}': no start placement set, the camera cannot glide",
                       gameObject().name());
}

void CameraHandler::onFixedUpdate() {
    // A missing or destroyed target or camera leaves the camera where it is.
    eng::GameObject* target = m_TransformTo.get();
    eng::GameObject* camera = m_CurentCamera.get();
    if (!target || !camera)
        return;
    const float dt = scene().time().fixedDeltaTime();
    eng::Transform& cam = camera->transform();
    const eng::Transform& to = target->transform();

    switch (en_FlyCameraState) {
    case enum_FlyCameraState::GLUE: {
        eng::GameObject* start = m_TransForm.get();
        if (!start)
            return;
        f_Time += dt * 0.5f;
        if (f_Time > 1.0f) {
            f_Time = 1.0f;
            en_FlyCameraState = enum_FlyCameraState::IDLE;
        }
        const eng::Transform& from = start->transform();
        cam.setRotation(nlerp(from.rotation(), to.rotation(), f_Time));
        cam.setPosition(lerp(from.position(), to.position(), f_Time));
        break;
    }
    case enum_FlyCameraState::FLY:
        // From where it last put the camera, not from where the camera shows: a shake or a step in
        // front of a wall is the camera's own and must not steer the follow.
        if (!b_Following)
            v_Follow = cam.position();
        v_TransformTo = to.position() + v_StartShift;
        v_Follow = lerp(v_Follow, v_TransformTo, dt * f_FlyCameraSpeed);
        cam.setPosition(v_Follow);
        b_Following = true;
        return;
    case enum_FlyCameraState::IDLE:
        cam.setRotation(to.rotation());
        cam.setPosition(to.position());
        break;
    default:
        break;
    }
    b_Following = false;
}

void CameraHandler::onDestroy() {
    // A newer handler may already have replaced the pointer, and its entry must survive.
    if (instace == this)
        instace = nullptr;
}

} // namespace game
