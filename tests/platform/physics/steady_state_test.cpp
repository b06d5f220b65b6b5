// Once a scene has settled into a repeating pattern (bodies resting awake, a body going in and out
// of a trigger), the physics step and the contact diff allocate nothing.
#include "physics_fixture.h"

#include "support/allocation_counter.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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

// A break lets go of a row of bricks held in the air, as a wall's trigger does: either the kinematic
// bricks turn dynamic, or their colliders, switched off until then, are switched on. The first row
// warms Bullet's pools and is cleared away; letting go of a second row like it allocates nothing: its
// bricks share the shape the first row made, their bodies have room for their colliders, and Bullet's
// small blocks (broadphase proxies, pair algorithms) come back from the game's allocator.
enum class LetGo { MadeDynamic, CollidersSwitchedOn };

class BreakAllocations : public ::testing::TestWithParam<LetGo> {};

TEST_P(BreakAllocations, SecondRowLetGoWithoutAllocating) {
    eng::setPhysicsAllocator(&test::countedAllocation); // as the game sets it
    {
        test::PhysicsScene s;
        s.makeFloor();
        constexpr int kBricks = 12;
        auto row = [&](float z) {
            std::vector<eng::Rigidbody*> bricks;
            for (int i = 0; i < kBricks; ++i) {
                eng::Rigidbody& b = s.makeBox("brick", {1.1f * i, 3.0f, z}, 0.5f);
                b.setKinematic(true);
                if (GetParam() == LetGo::CollidersSwitchedOn)
                    b.gameObject().getComponent<eng::BoxCollider>()->setEnabled(false);
                bricks.push_back(&b);
            }
            return bricks;
        };
        auto letGo = [&](const std::vector<eng::Rigidbody*>& bricks) {
            for (eng::Rigidbody* b : bricks) {
                b->setKinematic(false);
                if (GetParam() == LetGo::CollidersSwitchedOn)
                    b->gameObject().getComponent<eng::BoxCollider>()->setEnabled(true);
            }
        };
        const std::vector<eng::Rigidbody*> first = row(0.0f), second = row(10.0f);
        s.step(5);
        letGo(first);
        s.simulate(1.0);
        for (eng::Rigidbody* b : first)
            s.scene().destroy(b->gameObject());
        s.step(5);

        long allocations = 0;
        {
            test::AllocationCounter counter;
            letGo(second);
            s.simulate(1.0);
            allocations = counter.count();
        }
        EXPECT_EQ(allocations, 0);
        for (eng::Rigidbody* b : second)
            EXPECT_LT(b->position().y, 1.0f) << "the measured bricks did fall to the floor";
    }
    eng::setPhysicsAllocator(nullptr);
}

INSTANTIATE_TEST_SUITE_P(SteadyState, BreakAllocations,
                         ::testing::Values(LetGo::MadeDynamic, LetGo::CollidersSwitchedOn),
                         [](const ::testing::TestParamInfo<LetGo>& info) {
                             return info.param == LetGo::MadeDynamic ? "MadeDynamic" : "CollidersSwitchedOn";
                         });

} // namespace
