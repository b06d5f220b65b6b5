// What the camera adds over its follow, once the follow has placed it each frame: a short shake on a
// hit, a wider view at speed, and a clear line to what it looks at. Anything solid between the two
// (a wall, a brick of its debris) makes it stand in front of that for the frame, or, with no room in
// front (debris lying on the car), fades that out; the follow itself never sees these moves, so
// flying debris cannot drag it about. Reduce motion keeps the clear line
// only.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

#include <glm/vec3.hpp>

#include <vector>

namespace eng {
class Camera;
class Collider;
class MeshRenderer;
class PhysicsWorld;
} // namespace eng

namespace game {

class CameraEffects : public eng::Component {
public:
    // The instance of the current scene; cleared when it is destroyed.
    static CameraEffects* instance;

    // Seconds a shake takes to die out, and its size: metres per metre a second of impact, capped.
    static constexpr float kShakeTime = 0.25f;
    static constexpr float kShakePerImpact = 0.012f;
    static constexpr float kShakeCap = 0.35f;
    static constexpr float kShakeMinImpact = 2.0f; // softer touches do not shake
    // Degrees the view widens at full speed, and how fast it eases (fraction a second).
    static constexpr float kWidenDegrees = 12.0f;
    static constexpr float kWidenRate = 4.0f;

    // What the camera looks at; colliders of the vehicle and its driver never block the view.
    eng::Handle<eng::GameObject> m_Target;
    // How far in front of a blocker the camera stops: more than the near clip, so nothing is cut.
    float f_Margin = 0.5f;

    // The shake's size for an impact speed (metres a second): none for soft ones, capped.
    static float shakeSize(float impact);
    // A hit of this impact speed: the shake starts again at its size unless a larger one is running.
    void Kick(float impact);
    // How far the shake moves the camera now (its envelope, not the wobble's phase).
    float shakeAmplitude() const;
    // 0 to 1: how much wider the view should be; eased toward, back to none when 0.
    void SetWiden(float amount) { f_WidenTarget = amount; }
    float widening() const { return f_Widen; }

    // Where the follow put the camera this frame, before the effects.
    const glm::vec3& followed() const { return v_Base; }
    // Frames in which something stood between the camera and its target, for tests and views.
    int blockedFrames() const { return i_Blocked; }

    void onCreate() override;
    void onStart() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    glm::vec3 clearView(const glm::vec3& look, const glm::vec3& eye);
    float firstBlocker(eng::PhysicsWorld& world, const glm::vec3& from, const glm::vec3& to) const;
    void fadeAlong(eng::PhysicsWorld& world, const glm::vec3& from, const glm::vec3& to);
    void showFaded();
    // What was faded out for the last frame, shown again before the next is looked at.
    std::vector<eng::Handle<eng::MeshRenderer>> m_Faded;
    bool reduced() const;

    eng::Camera* m_Camera = nullptr;
    float f_BaseFov = 60.0f;
    float f_Widen = 0.0f;
    float f_WidenTarget = 0.0f;
    float f_ShakeSize = 0.0f;
    float f_ShakeAge = kShakeTime;
    float f_Wobble = 0.0f; // the wobble's own clock, so the shake draws nothing from the game's random
    glm::vec3 v_Base{0.0f};
    glm::vec3 v_Written{0.0f};
    bool b_Written = false;
    int i_Blocked = 0;
};

} // namespace game
