// A bare engine with a physics world and a driver figure to switch: a pelvis with a spine and a head
// on joints, a visor collider without its own body on the head, and a spare limb on an inactive
// branch. Frames are 0.02 seconds, each with exactly one physics step.
#pragma once

#include "core/collider_tags.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/globals.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <string>

namespace test {

class DriverWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};

    DriverWorld() { game::resetGlobalsForTest(); }
    ~DriverWorld() override { game::resetGlobalsForTest(); }

    eng::Scene& scene() { return engine.scene(); }

    // A limb as the figure's author might leave it: heavy, simulated and with its collider on, so
    // the set-up has something to change.
    eng::Rigidbody& limb(const std::string& name, eng::Transform& parent, glm::vec3 local,
                         eng::Rigidbody* joinedTo) {
        eng::GameObject& o = scene().createObject(name, &parent);
        o.setTag(game::tag::kRagDol);
        o.transform().setLocalPosition(local);
        o.addComponent<eng::BoxCollider>().setSize({0.3f, 0.3f, 0.3f});
        eng::Rigidbody& body = o.addComponent<eng::Rigidbody>();
        body.setMass(2.0f);
        body.setUseGravity(false); // keeps velocities exact across a step
        if (joinedTo)
            o.addComponent<eng::ConeTwistJoint>().setConnectedBody(joinedTo);
        return body;
    }

    struct Figure {
        eng::GameObject* root = nullptr;
        eng::Rigidbody* pelvis = nullptr;
        eng::Rigidbody* spine = nullptr;
        eng::Rigidbody* head = nullptr;
        eng::Collider* visor = nullptr;
        eng::Rigidbody* spare = nullptr;
    };

    Figure figure(glm::vec3 at = {0.0f, 2.0f, 0.0f}) {
        Figure f;
        f.root = &scene().createObject("driver");
        f.root->transform().setPosition(at);
        f.pelvis = &limb("pelvis", f.root->transform(), {0.0f, 0.0f, 0.0f}, nullptr);
        f.spine = &limb("spine", f.pelvis->transform(), {0.0f, 0.35f, 0.0f}, f.pelvis);
        f.head = &limb("head", f.spine->transform(), {0.0f, 0.35f, 0.0f}, f.spine);
        eng::GameObject& visor = scene().createObject("visor", &f.head->transform());
        visor.transform().setLocalPosition({0.0f, 0.0f, 0.2f});
        f.visor = &visor.addComponent<eng::SphereCollider>();
        f.visor->setEnabled(false); // a switched-off collider is still part of the figure
        eng::GameObject& branch = scene().createObject("spareBranch", &f.root->transform());
        branch.setActive(false);
        f.spare = &limb("spare", branch.transform(), {0.5f, 0.0f, 0.0f}, nullptr);
        return f;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
};

inline void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace test
