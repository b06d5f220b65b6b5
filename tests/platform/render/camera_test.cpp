// Where the camera puts things on the picture: forward is +z, +x is on the right, +y is up, and the
// picture's aspect widens the view rather than squeezing it.
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CameraTest : public ::testing::Test {
protected:
    eng::Time time;
    eng::Scene scene{time};
    eng::Camera& camera = scene.createObject("cam").addComponent<eng::Camera>();
};

TEST_F(CameraTest, AxesOfThePicture) {
    const glm::vec3 ahead = camera.worldToViewportPoint({0, 0, 10}, 1.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera.worldToViewportPoint({1, 0, 10}, 1.0f).x, 0.5f) << "+x must be on the right";
    EXPECT_GT(camera.worldToViewportPoint({0, 1, 10}, 1.0f).y, 0.5f) << "+y must be up";
    EXPECT_LT(camera.worldToViewportPoint({0, 0, -10}, 1.0f).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, TurnedAndMovedItLooksAlongItsForward) {
    camera.transform().setPosition({5, 2, 0});
    camera.transform().setLocalEulerAngles({0, 90, 0}); // yaw right: forward becomes +x
    const glm::vec3 p = camera.worldToViewportPoint({15, 2, 0}, 1.0f);
    EXPECT_NEAR(p.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
    EXPECT_GT(camera.worldToViewportPoint({15, 2, -1}, 1.0f).x, 0.5f)
        << "-z is on the right after a right turn";
}

TEST_F(CameraTest, VerticalFieldOfViewFixedAndAspectWidens) {
    camera.fieldOfView = 90.0f; // tan(45) = 1: a point 10 ahead and 10 up is on the top edge
    EXPECT_NEAR(camera.worldToViewportPoint({0, 10, 10}, 2.0f).y, 1.0f, 1e-4f);
    EXPECT_NEAR(camera.worldToViewportPoint({20, 0, 10}, 2.0f).x, 1.0f, 1e-4f);
    EXPECT_NEAR(camera.worldToViewportPoint({10, 0, 10}, 1.0f).x, 1.0f, 1e-4f);
}

TEST_F(CameraTest, SillySettingsStillGiveAFiniteProjection) {
    camera.fieldOfView = 0.0f;
    camera.nearClip = 0.0f;
    camera.farClip = -1.0f;
    const glm::mat4 p = camera.projectionMatrix(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(std::isfinite(p[c][r])) << c << "," << r;
}

} // namespace
