// A rag-doll as the game uses one: carried as kinematic limbs with their colliders off inside a
// car that a constant force drives along, then switched to simulated limbs, thrown with the car's
// velocity and let go of; it must tumble, hold together and come to rest on the ground.
#include "physics_fixture.h"

#include <gtest/gtest.h>

namespace {

struct Limb {
    const char* name;
    const char* parent; // null: the rag-doll's root object
    glm::vec3 local;    // position in the parent
    glm::vec3 size;
};

// Pelvis, spine, head, two arms, two legs and their lower parts: ten bodies.
const Limb kLimbs[] = {
    {"pelvis", nullptr, {0.0f, 0.0f, 0.0f}, {0.35f, 0.2f, 0.2f}},
    {"spine", "pelvis", {0.0f, 0.35f, 0.0f}, {0.35f, 0.45f, 0.2f}},
    {"head", "spine", {0.0f, 0.4f, 0.0f}, {0.2f, 0.22f, 0.2f}},
    {"armL", "spine", {-0.3f, 0.12f, 0.0f}, {0.25f, 0.1f, 0.1f}},
    {"armR", "spine", {0.3f, 0.12f, 0.0f}, {0.25f, 0.1f, 0.1f}},
    {"forearmL", "armL", {-0.27f, 0.0f, 0.0f}, {0.25f, 0.09f, 0.09f}},
    {"forearmR", "armR", {0.27f, 0.0f, 0.0f}, {0.25f, 0.09f, 0.09f}},
    {"legL", "pelvis", {-0.1f, -0.3f, 0.0f}, {0.12f, 0.35f, 0.12f}},
    {"legR", "pelvis", {0.1f, -0.3f, 0.0f}, {0.12f, 0.35f, 0.12f}},
    {"shinL", "legL", {0.0f, -0.38f, 0.0f}, {0.1f, 0.35f, 0.1f}},
};

TEST(Ragdoll, ThrownFromAMovingCarTumblesHoldsTogetherAndComesToRest) {
    test::PhysicsScene s;
    eng::GameObject& track = s.scene().createObject("track"); // long enough for any throw
    track.transform().setPosition({0.0f, -0.5f, 0.0f});
    track.addComponent<eng::BoxCollider>().setSize({20.0f, 1.0f, 2000.0f});
    eng::Rigidbody& car = s.makeBox("car", {0.0f, 0.5f, -20.0f}, 1.0f, 200.0f);
    car.setConstraints(eng::FreezeRotation | eng::FreezePositionX);
    car.setDrag(0.1f);
    auto& push = car.gameObject().addComponent<eng::ConstantForce>();
    push.setRelativeForce({0.0f, 0.0f, 1500.0f});

    eng::GameObject& driver = s.scene().createObject("driver", &car.transform());
    driver.transform().setLocalPosition({0.0f, 1.4f, 0.0f});
    std::vector<eng::Rigidbody*> bodies;
    std::vector<eng::Collider*> colliders;
    for (const Limb& limb : kLimbs) {
        eng::Transform* parent =
            limb.parent ? &s.scene().findObject(limb.parent)->transform() : &driver.transform();
        eng::GameObject& o = s.scene().createObject(limb.name, parent);
        o.setTag("RagDol");
        o.transform().setLocalPosition(limb.local);
        auto& box = o.addComponent<eng::BoxCollider>();
        box.setSize(limb.size);
        box.setEnabled(false);
        eng::Rigidbody& rb = o.addComponent<eng::Rigidbody>();
        rb.setMass(0.3f);
        rb.setKinematic(true);
        if (limb.parent) {
            auto& joint = o.addComponent<eng::ConeTwistJoint>();
            joint.setConnectedBody(s.scene().findObject(limb.parent)->getComponent<eng::Rigidbody>());
            joint.setLimits(40.0f, 40.0f, 20.0f);
        }
        bodies.push_back(&rb);
        colliders.push_back(&box);
    }

    s.simulate(2.0); // the run-up, with the driver carried along
    const glm::vec3 carried = bodies[0]->transform().position();
    EXPECT_GT(car.velocity().z, 8.0f);
    EXPECT_NEAR(carried.z, car.transform().position().z, 1e-3f) << "carried, not left behind";
    EXPECT_NEAR(carried.y, 1.9f, 1e-3f);

    // The release: colliders on, limbs simulated with the car's velocity plus one upward.
    const glm::vec3 v = car.velocity() + glm::vec3(0.0f, 1.0f, 0.0f);
    for (eng::Collider* c : colliders)
        c->setEnabled(true);
    for (eng::Rigidbody* rb : bodies) {
        rb->setKinematic(false);
        rb->setVelocity(v);
    }
    bodies[0]->setVelocity(v * 1.1f);
    driver.transform().setParent(nullptr, true);
    const float releasedAt = carried.z;
    s.step();
    EXPECT_GT(bodies[0]->velocity().z, 8.0f) << "thrown, not stopped by the car";

    int restedAfter = -1;
    for (int i = 0; i < 750 && restedAfter < 0; ++i) {
        s.step();
        for (eng::Rigidbody* rb : bodies) {
            const glm::vec3 p = rb->transform().position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            ASSERT_GT(p.y, -0.02f) << rb->gameObject().name() << " sank into the ground";
        }
        if (glm::length(bodies[0]->velocity()) < 0.1f)
            restedAfter = i;
    }
    ASSERT_GE(restedAfter, 0) << "the pelvis came to rest within 15 seconds";
    EXPECT_GT(bodies[0]->transform().position().z, releasedAt + 5.0f) << "it slid and tumbled on";
    // The joints held: every limb is still next to its parent.
    for (std::size_t i = 1; i < std::size(kLimbs); ++i) {
        const eng::Transform& t = bodies[i]->transform();
        const glm::vec3 parentAt = s.scene().findObject(kLimbs[i].parent)->transform().position();
        EXPECT_LT(glm::length(t.position() - parentAt), glm::length(kLimbs[i].local) + 0.15f)
            << kLimbs[i].name;
    }
}

} // namespace
