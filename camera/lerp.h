// Interpolations with the ratio clamped to 0..1, so a large step or speed never overshoots.
// Tested by tests/vehicle/body_rotation_test.cpp (nlerp takes the short way, clamps its ratio and keeps the
// start for a NaN), tests/camera/fly_camera_test.cpp (lerp grows toward the spawn size without passing it)
// and tests/camera/camera_handler_test.cpp.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

inline float clamp01(float t) {
    return t > 0.0f ? std::min(t, 1.0f) : 0.0f; // NaN falls to 0
}

inline glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}

// Normalised linear interpolation along the shorter arc (q and -q are the same rotation).
inline glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t) {
    t = clamp01(t);
    const glm::quat end = glm::dot(a, b) < 0.0f ? -b : b;
    glm::quat q(a.w + (end.w - a.w) * t, a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t,
                a.z + (end.z - a.z) * t);
    return glm::normalize(q);
}

} // namespace game
