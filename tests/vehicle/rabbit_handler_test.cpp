/*
 * Checks that a rabbit's jump turns its body to one fixed upright rotation, whatever it had
 * before, and writes one log line even when no body is set.
 */
#include "vehicle/rabbit_handler.h"

#include "driver_fixture.h"

#include "platform/log/log.h"
#include "platform/scene/transform.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

using test::expectNear;

class RabbitWorld : public test::DriverWorld {};

TEST_F(RabbitWorld, JumpTurnsTheBodyToFaceStraightUpAndLogs) {
    eng::GameObject& o = scene().createObject("rabbit");
    o.transform().setPosition({0.0f, 3.0f, 4.0f});
    // A skewed start rotation, so the expected axes can only come from the jump setting the
    // rotation outright.
    o.transform().setRotation(
        glm::angleAxis(glm::radians(70.0f), glm::normalize(glm::vec3(1.0f, 1.0f, 0.0f))));
    auto& body = o.addComponent<eng::Rigidbody>();
    body.setKinematic(true);
    auto& rabbit = o.addComponent<game::RabbitHandler>();
    rabbit.m_RabbitRigidbody = &body;
    frames(1);

    eng::log::Capture log;
    rabbit.SetRabbitJump();
    frames(1);

    EXPECT_EQ(log.count("SetRabbitJump"), 1u);
    // The expected result is a turn of -90 degrees about x, which takes +z to +y and +y to -z.
    const glm::quat q = o.transform().rotation();
    expectNear(q * glm::vec3(0.0f, 0.0f, 1.0f), {0.0f, 1.0f, 0.0f});
    expectNear(q * glm::vec3(0.0f, 1.0f, 0.0f), {0.0f, 0.0f, -1.0f});
    expectNear(o.transform().position(), {0.0f, 3.0f, 4.0f});
}

TEST_F(RabbitWorld, JumpWithoutABodyOnlyLogs) {
    auto& rabbit = scene().createObject("rabbit").addComponent<game::RabbitHandler>();
    frames(1);
    eng::log::Capture log;
    rabbit.SetRabbitJump();
    EXPECT_EQ(log.count("SetRabbitJump"), 1u);
}

} // namespace
