// A bare engine whose scene the camera tests fill with a few placed objects, and a clock that runs
// whole 0.02-second frames, each with exactly one physics step.
#pragma once

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/globals.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>

namespace test {

class CameraWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;
    eng::Engine engine;

    CameraWorld() { game::resetGlobalsForTest(); }
    ~CameraWorld() override { game::resetGlobalsForTest(); }

    eng::GameObject& place(const std::string& name, glm::vec3 position,
                           glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        eng::GameObject& o = engine.scene().createObject(name);
        o.transform().setPosition(position);
        o.transform().setRotation(rotation);
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
};

inline glm::quat turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// Rotations compared as rotations: q and -q are the same one.
inline float rotationGap(const glm::quat& a, const glm::quat& b) {
    return 1.0f - std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
}

inline void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace test
