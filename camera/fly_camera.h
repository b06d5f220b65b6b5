// Animates a display object in place: spin, vertical bobbing, a grow-in from zero size when it is
// first shown, and a short random shake on request.
#pragma once

#include "platform/random/random.h"
#include "platform/scene/component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace game {

class FlyCamera : public eng::Component {
public:
    // Run the animation at all.
    bool b_Animate = false;

private:
    // Centre of the bobbing, taken before the first frame.
    glm::vec3 m_SpawnPosition{0.0f};

public:
    // Degrees per second about the local axes.
    glm::vec3 Spin{0.0f};
    // World units.
    float BobAmp = 0.0f;
    // The phase advances by BobRate * 10 radians per second.
    float BobRate = 0.0f;
    // Seconds added to the game clock for the bobbing phase.
    float BobOffset = -1.0f;

protected:
    // Local scale taken before the first frame: the grow-in target.
    glm::vec3 m_SpawnScale{0.0f};

public:
    // Time constant of the grow-in, in seconds; must be above 0.
    float RespawnScaleUpDuration = 1.0f;

private:
    glm::vec3 m_PreShakePosition{0.0f};
    bool bShake = false;

public:
    float fShakeTime = 0.0f;
    // Shake radius in world units.
    float fShakeAmount = 0.7f;
    // Rate at which the shake time runs down, per second.
    float fShakeDecrease = 1.0f;

    // Starts a one-second shake about the current position; spin and bobbing pause meanwhile.
    void SetCameraShake();
    bool isShaking() const { return bShake; }

    void onStart() override;
    void onUpdate() override;

private:
    void shakeStep(float dt);
    void spin(float dt);
    glm::vec3 insideUnitSphere();

    // The Euler angles are kept here rather than read back from the rotation each frame: reading
    // them back flips a spin past 90 degrees about y into the opposite direction.
    glm::vec3 m_Euler{0.0f};
    glm::quat m_WrittenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_BadDurationReported = false;
    // Only for a scene run without an engine (tools); in the game the engine's generator is used.
    eng::Random m_OwnRandom;
};

} // namespace game
