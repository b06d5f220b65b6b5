/*
 * Builds the vehicle's rotations as quaternions: from a direction, as a blend, and from Euler
 * angles.
 */
#include "vehicle/body_rotation.h"

#include "camera/lerp.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

glm::quat LookRotation(const glm::vec3& direction) {
    const float length = glm::length(direction);
    // The length is tested apart from the components because squaring large finite ones can
    // overflow to infinity.
    if (!finite(direction) || !std::isfinite(length) || length < 1e-6f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 forward = direction / length;
    const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
    // Up cross forward, in this order, gives +x for a forward of +z, so the basis stays
    // right-handed as quat_cast needs.
    const glm::vec3 side = glm::cross(worldUp, forward);
    const float sideLength = glm::length(side);
    if (sideLength < 1e-6f) // straight up or down: pitch +z onto it about the right axis
        return glm::angleAxis(glm::radians(forward.y > 0.0f ? -90.0f : 90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 right = side / sideLength;
    const glm::vec3 up = glm::cross(forward, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
}

glm::quat NlerpClamped(const glm::quat& from, const glm::quat& to, float ratio) {
    return nlerp(from, to, ratio);
}

glm::quat EulerZXY(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
    // The rightmost factor acts on a vector first, hence z, x, y.
    return qy * qx * qz;
}

} // namespace game
