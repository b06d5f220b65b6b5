// Rotation helpers shared by the vehicle's visual bodies: look rotation along a velocity, the
// normalised blend towards a target, and Euler angles in the engine's order (z, then x, then y).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// Forward (+z) along `direction` with world up as the hint. A zero or non-finite vector gives the
// identity; a vertical one, which leaves the up hint no say, turns forward straight onto it.
glm::quat LookRotation(const glm::vec3& direction);

// Normalised linear blend from `from` to `to` along the shorter arc; `ratio` is clamped to 0..1.
glm::quat NlerpClamped(const glm::quat& from, const glm::quat& to, float ratio);

// Degrees about z first, then x, then y.
glm::quat EulerZXY(const glm::vec3& degrees);

} // namespace game
