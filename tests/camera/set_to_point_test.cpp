// An object carried along with the world position of a point.
#include "camera/set_to_point.h"

#include "camera_fixture.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace {

using game::SetToPoint;

// Hangs a point on a turned vehicle, lets a SetToPoint on a distant rig follow it, and checks the
// rig after the vehicle moves or goes away. build must run first: it creates the objects and links
// the point to the follower within one batch, before a frame runs.
class SetToPointTest : public test::CameraWorld {
protected:
    eng::GameObject* vehicle = nullptr;
    eng::GameObject* point = nullptr;
    eng::GameObject* rig = nullptr;
    SetToPoint* follower = nullptr;

    // The point sits off the centre of a turned vehicle, so its world position differs from its local one.
    void build() {
        eng::Scene::BuildBatch batch(engine.scene());
        vehicle = &place("Vehicle", {0.0f, 1.0f, -13.0f}, test::turn(90.0f, {0, 1, 0}));
        point = &engine.scene().createObject("Point", &vehicle->transform());
        // The vehicle's 90 degree turn makes the local offset (0, 2, 3) into (3, 2, 0), so with
        // the vehicle at (0, 1, z) the point is at (3, 3, z).
        point->transform().setLocalPosition({0.0f, 2.0f, 3.0f});
        rig = &place("Rig", {50.0f, 50.0f, 50.0f}, test::turn(10.0f, {1, 0, 0}));
        follower = &rig->addComponent<SetToPoint>();
        follower->m_Transform = point;
    }
};

TEST_F(SetToPointTest, CopiesTheWorldPositionEveryFrameAndKeepsItsRotation) {
    build();
    const glm::quat rotation = rig->transform().rotation();
    for (float z : {-13.0f, 0.0f, 25.5f, 80.0f}) {
        vehicle->transform().setPosition({0.0f, 1.0f, z});
        frames(1);
        test::expectNear(rig->transform().position(), point->transform().position());
        test::expectNear(rig->transform().position(), {3.0f, 3.0f, z}); // +z local turned to +x
    }
    EXPECT_LT(test::rotationGap(rig->transform().rotation(), rotation), 1e-6f);
}

TEST_F(SetToPointTest, ADestroyedPointLeavesTheFollowerAtItsLastPlace) {
    build();
    frames(1);
    const glm::vec3 last = rig->transform().position();
    // The point is a child of the vehicle and goes with it, so the follower is left holding a
    // destroyed target.
    engine.scene().destroy(*vehicle);
    frames(3);
    test::expectNear(rig->transform().position(), last);
}

TEST_F(SetToPointTest, WithoutAPointItSaysSoOnceAndStaysPut) {
    eng::log::Capture log;
    build();
    // Cleared before the first frame, so the follower never has a target to copy from.
    follower->m_Transform.reset();
    frames(5);
    EXPECT_EQ(log.count("no point to follow"), 1u);
    test::expectNear(rig->transform().position(), {50.0f, 50.0f, 50.0f});
}

} // namespace
