#include "camera/camera_effects.h"

#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace game {

namespace {

// The vehicle and the driver are what the camera looks at, not in its way.
bool ownCollider(const eng::Collider& c) {
    const std::string_view tag = c.tag();
    return tag == tag::kUfo || tag == tag::kPlayer || tag == tag::kRagDol || tag == tag::kPlayerBound ||
           tag == tag::kBall;
}

// Casts are cheap, but a line through a pile of the car's own parts must still end.
constexpr int kMaxCasts = 8;
constexpr float kStepPastOwn = 0.05f;
constexpr float kNearest = 0.8f; // the camera never comes closer to its target than this
// Less room than this in front of a blocker is a pile around the target: the camera would stand among
// its pieces, so it keeps its place and fades the blocker instead.
constexpr float kRoomInFront = 2.5f;

// Tells `onBlocker` each thing not of the target's own that the line from `from` to `to` meets, in
// order, with its distance from `from`, for as long as it answers true.
template <typename OnBlocker>
void walkBlockers(eng::PhysicsWorld& world, const glm::vec3& from, const glm::vec3& to, OnBlocker onBlocker) {
    const glm::vec3 line = to - from;
    const float length = glm::length(line);
    const glm::vec3 dir = line / length;
    float start = 0.0f;
    for (int i = 0; i < kMaxCasts && start < length; ++i) {
        const std::optional<eng::RaycastHit> hit = world.lineCast(from + dir * start, to);
        if (!hit || !hit->collider)
            return;
        const float at = glm::dot(hit->point - from, dir);
        if (!ownCollider(*hit->collider) && !onBlocker(*hit->collider, at))
            return;
        start = at + kStepPastOwn;
    }
}

} // namespace

CameraEffects* CameraEffects::instance = nullptr;

void CameraEffects::onCreate() {
    instance = this;
}

void CameraEffects::onStart() {
    m_Faded.reserve(5 * kMaxCasts);
    m_Camera = gameObject().getComponent<eng::Camera>();
    if (m_Camera)
        f_BaseFov = m_Camera->fieldOfView;
}

void CameraEffects::onDestroy() {
    showFaded();
    if (instance == this)
        instance = nullptr;
}

bool CameraEffects::reduced() const {
    return GameParameter::instace && GameParameter::instace->b_ReduceMotion;
}

float CameraEffects::shakeSize(float impact) {
    if (!(impact >= kShakeMinImpact))
        return 0.0f;
    return std::min(kShakeCap, impact * kShakePerImpact);
}

void CameraEffects::Kick(float impact) {
    if (reduced())
        return;
    const float size = shakeSize(impact);
    if (size > 0.0f && size >= shakeAmplitude()) {
        f_ShakeSize = size;
        f_ShakeAge = 0.0f;
    }
}

float CameraEffects::shakeAmplitude() const {
    if (f_ShakeAge >= kShakeTime)
        return 0.0f;
    const float left = 1.0f - f_ShakeAge / kShakeTime;
    return f_ShakeSize * left * left;
}

void CameraEffects::onLateUpdate() {
    eng::Transform& t = transform();
    // A frame in which the follow did not move the camera starts again from where the follow left it.
    const glm::vec3 placed = t.position();
    v_Base = b_Written && placed == v_Written ? v_Base : placed;

    // Real time: the shake runs on through a hit-stop.
    const float dt = scene().time().unscaledDeltaTime();
    glm::vec3 eye = v_Base;
    if (reduced())
        f_ShakeAge = kShakeTime;
    if (const float amplitude = shakeAmplitude(); amplitude > 0.0f) {
        f_Wobble += dt;
        const glm::quat r = t.rotation();
        const glm::vec3 right = r * glm::vec3(1.0f, 0.0f, 0.0f);
        const glm::vec3 up = r * glm::vec3(0.0f, 1.0f, 0.0f);
        eye += amplitude * (right * std::sin(f_Wobble * 71.0f) + up * std::sin(f_Wobble * 53.0f + 1.3f));
    }
    f_ShakeAge = std::min(kShakeTime, f_ShakeAge + dt);

    const float widenTo = reduced() ? 0.0f : std::clamp(f_WidenTarget, 0.0f, 1.0f);
    f_Widen += (widenTo - f_Widen) * std::min(1.0f, kWidenRate * scene().time().deltaTime());
    if (m_Camera)
        m_Camera->fieldOfView = f_BaseFov + kWidenDegrees * f_Widen;

    showFaded();
    if (const eng::GameObject* target = m_Target.get())
        eye = clearView(target->transform().position(), eye);
    t.setPosition(eye);
    v_Written = eye;
    b_Written = true;
}

// How far from `from` the line to `to` meets the first thing not of the target's own; the line's
// length when it meets none.
float CameraEffects::firstBlocker(eng::PhysicsWorld& world, const glm::vec3& from,
                                  const glm::vec3& to) const {
    float first = glm::length(to - from);
    walkBlockers(world, from, to, [&](eng::Collider&, float at) {
        first = at;
        return false;
    });
    return first;
}

glm::vec3 CameraEffects::clearView(const glm::vec3& look, const glm::vec3& eye) {
    eng::PhysicsWorld* world = scene().services().find<eng::PhysicsWorld>();
    const glm::vec3 line = eye - look;
    const float length = glm::length(line);
    if (!world || !(length > kNearest))
        return eye;
    const glm::vec3 dir = line / length;
    // The line and four beside it at the lens's reach, so a brick just off the line does not fill the
    // view either; the camera stops a reach before the first thing met. Cast from the target outwards: the
    // first thing met is the one nearest to it, and standing in front of that one leaves nothing between.
    const glm::vec3 side =
        glm::normalize(std::abs(dir.y) < 0.9f ? glm::cross(dir, glm::vec3(0.0f, 1.0f, 0.0f))
                                              : glm::cross(dir, glm::vec3(1.0f, 0.0f, 0.0f)));
    const glm::vec3 up = glm::cross(side, dir);
    const float reach = f_Margin;
    const glm::vec3 offsets[] = {glm::vec3(0.0f), side * reach, -side * reach, up * reach, -up * reach};
    // Past the camera too, by as much: a brick right behind the lens is as bad as one before it.
    const glm::vec3 beyond = eye + dir * reach;
    float clear = length + reach;
    for (const glm::vec3& offset : offsets)
        clear = std::min(clear, firstBlocker(*world, look + offset, beyond + offset));
    if (clear >= length + reach)
        return eye;
    ++i_Blocked;
    if (clear - f_Margin >= kRoomInFront)
        return look + dir * (clear - f_Margin);
    // No room in front of it (something lies on the target): the camera keeps its place and all that
    // is in between fades out for the frame.
    for (const glm::vec3& offset : offsets)
        fadeAlong(*world, look + offset, eye + offset);
    return eye;
}

void CameraEffects::fadeAlong(eng::PhysicsWorld& world, const glm::vec3& from, const glm::vec3& to) {
    walkBlockers(world, from, to, [&](eng::Collider& c, float) {
        if (auto* mesh = c.gameObject().getComponent<eng::MeshRenderer>(); mesh && mesh->enabled()) {
            mesh->setEnabled(false);
            m_Faded.emplace_back(mesh);
        }
        return true;
    });
}

void CameraEffects::showFaded() {
    for (const eng::Handle<eng::MeshRenderer>& faded : m_Faded)
        if (eng::MeshRenderer* mesh = faded.get())
            mesh->setEnabled(true);
    m_Faded.clear();
}

} // namespace game
