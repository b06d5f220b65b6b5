#include "camera/fly_camera.h"

#include "camera/lerp.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace game {

namespace {

// Vectors closer than 0.00001 count as equal, so the grow-in stops instead of creeping forever.
bool nearlyEqual(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

} // namespace

void FlyCamera::onStart() {
    m_SpawnPosition = transform().position();
    m_SpawnScale = transform().localScale();
    transform().setLocalScale(glm::vec3(0.0f));
    m_WrittenRotation = transform().localRotation();
    m_Euler = glm::degrees(glm::eulerAngles(m_WrittenRotation));
}

void FlyCamera::SetCameraShake() {
    m_PreShakePosition = transform().position();
    bShake = true;
    fShakeTime = 1.0f;
}

void FlyCamera::onUpdate() {
    if (!b_Animate)
        return;
    const float dt = scene().time().deltaTime();
    if (bShake) {
        shakeStep(dt);
        return;
    }

    spin(dt);

    if (BobRate != 0.0f && BobAmp != 0.0f) {
        const double phase = (scene().time().time() + BobOffset) * BobRate * 10.0;
        transform().setPosition(m_SpawnPosition +
                                glm::vec3(0.0f, 1.0f, 0.0f) * (static_cast<float>(std::cos(phase)) * BobAmp));
    }

    const glm::vec3 scale = transform().localScale();
    if (!nearlyEqual(scale, m_SpawnScale)) {
        // The duration divides the frame time: zero, negative or NaN would blow the scale up.
        if (!(RespawnScaleUpDuration > 0.0f)) {
            if (!m_BadDurationReported)
                eng::log::warn("FlyCamera on '{}': RespawnScaleUpDuration {} is not above 0, no grow-in",
                               gameObject().name(), RespawnScaleUpDuration);
            m_BadDurationReported = true;
            return;
        }
        transform().setLocalScale(lerp(scale, m_SpawnScale, dt / RespawnScaleUpDuration));
    }
}

void FlyCamera::shakeStep(float dt) {
    transform().setPosition(m_PreShakePosition + insideUnitSphere() * fShakeAmount);
    fShakeTime -= dt * fShakeDecrease;
    if (fShakeTime < 0.0f) {
        transform().setPosition(m_PreShakePosition);
        bShake = false;
    }
}

void FlyCamera::spin(float dt) {
    if (Spin == glm::vec3(0.0f))
        return;
    // Someone else turned the object: continue from its new rotation.
    if (transform().localRotation() != m_WrittenRotation)
        m_Euler = glm::degrees(glm::eulerAngles(transform().localRotation()));
    m_Euler = glm::mod(m_Euler + Spin * dt, glm::vec3(360.0f));
    transform().setLocalEulerAngles(m_Euler);
    m_WrittenRotation = transform().localRotation();
}

glm::vec3 FlyCamera::insideUnitSphere() {
    eng::Random& random = engine() ? engine()->random() : m_OwnRandom;
    // Rejection from the enclosing cube: about two draws on average, so the cap is never reached in
    // practice; it only keeps the frame bounded.
    for (int i = 0; i < 64; ++i) {
        const glm::vec3 p(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
    return glm::vec3(0.0f);
}

} // namespace game
