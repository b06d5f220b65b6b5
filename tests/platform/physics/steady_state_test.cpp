// Once a scene has settled into a repeating pattern (bodies resting awake, a body going in and out
// of a trigger), the physics step and the contact diff allocate nothing.
#include "physics_fixture.h"

#include "support/allocation_counter.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void* bulletAlloc(std::size_t size) {
    return test::countedAllocation(size);
}
void bulletFree(void* p) {
    std::free(p);
}

struct Counter : eng::Component {
    int enters = 0, exits = 0, hits = 0;
    void onTriggerEnter(eng::Collider&) override { ++enters; }
    void onTriggerExit(eng::Collider&) override { ++exits; }
    void onCollisionEnter(const eng::Collision& c) override {
        hits += static_cast<int>(c.contacts.size() > 0);
    }
};

TEST(SteadyState, StepAndContactDiffDoNotAllocate) {
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    {
        test::PhysicsScene s;
        s.makeFloor();
        Counter& zone = s.makeTrigger("zone", {0.0f, 1.0f, 0.0f}, glm::vec3(2.0f)).addComponent<Counter>();
        for (int i = 0; i < 3; ++i)
            s.makeBox("stack" + std::to_string(i), {5.0f, 0.5f + 1.0f * i, 0.0f}).setSleepThreshold(0.0f);
        eng::Rigidbody& probe = s.makeBox("probe", {-3.0f, 1.0f, 0.0f}, 0.5f);
        probe.setKinematic(true);
        Counter& ball = s.makeBox("ball", {0.0f, 1.0f, 4.0f}).gameObject().addComponent<Counter>();
        auto cycle = [&] {
            // Through the zone and back, and a bounce of the ball on the floor.
            for (int i = 0; i < 60; ++i) {
                probe.transform().translate({0.1f, 0.0f, 0.0f});
                s.step();
            }
            ball.gameObject().getComponent<eng::Rigidbody>()->setVelocity({0.0f, 4.0f, 0.0f});
            for (int i = 0; i < 60; ++i) {
                probe.transform().translate({-0.1f, 0.0f, 0.0f});
                s.step();
            }
        };
        cycle();
        cycle(); // warm-up: buffers and Bullet's pools reach their size
        const int entersBefore = zone.enters, hitsBefore = ball.hits;
        long allocations = 0;
        {
            test::AllocationCounter counter;
            cycle();
            cycle();
            allocations = counter.count();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(zone.enters - entersBefore, 4) << "the measured cycles did go through the zone";
        EXPECT_EQ(zone.exits, zone.enters);
        EXPECT_GE(ball.hits - hitsBefore, 2) << "and the ball did land again";
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
}

} // namespace
