// Clearing a scene costs work in proportion to its bodies: the work the world reports (pairs and
// actors looked through as objects leave, Bullet's own search of its pairs included) per body stays
// flat from a small pile of touching boxes to one eight times its size.
#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct TeardownCase {
    const char* name;
    bool riders;  // each box carries a trigger of its own
    bool keepOne; // one box survives the load, touching the others
};

void PrintTo(const TeardownCase& c, std::ostream* os) {
    *os << c.name;
}

// Boxes in a square, side by side on the floor so each touches its neighbours.
struct Pile {
    explicit Pile(int side, const TeardownCase& c) {
        s.makeFloor();
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z) {
                eng::Rigidbody& b = s.makeBox("box" + std::to_string(x) + "_" + std::to_string(z),
                                              {x * 1.0f, 0.5f, z * 1.0f});
                if (c.riders) {
                    eng::GameObject& zone = s.scene().createObject("zone", &b.transform());
                    auto& box = zone.addComponent<eng::BoxCollider>();
                    box.setTrigger(true);
                    box.setSize(glm::vec3(1.2f));
                }
                if (c.keepOne && x == 0 && z == 0)
                    s.scene().keepAcrossLoads(b.gameObject());
            }
        s.simulate(0.5);
        bodies = static_cast<std::size_t>(side * side);
    }
    test::PhysicsScene s;
    std::size_t bodies = 0;
};

class Teardown : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(Teardown, WorkPerBodyStaysFlatAsTheSceneGrows) {
    std::vector<double> perBody;
    for (const int side : {6, 12, 17}) { // 36, 144 and 289 boxes
        Pile pile(side, GetParam());
        ASSERT_GT(pile.s.physics.stats().contactPairs, pile.bodies) << "the premise: the boxes touch";
        const std::uint64_t before = pile.s.physics.stats().removalWork;
        pile.s.scene().clearForLoad();
        ASSERT_EQ(pile.s.physics.stats().bodies, GetParam().keepOne ? 1u : 0u);
        perBody.push_back(static_cast<double>(pile.s.physics.stats().removalWork - before) /
                          static_cast<double>(pile.bodies));
    }
    // Work that grows with the square of the bodies would be eight times as much per body here.
    EXPECT_LT(perBody.back(), 2.0 * perBody.front())
        << "per body: " << perBody[0] << ", " << perBody[1] << ", " << perBody[2];
}

INSTANTIATE_TEST_SUITE_P(Physics, Teardown,
                         ::testing::Values(TeardownCase{"Bodies", false, false},
                                           TeardownCase{"BodiesWithRidingTriggers", true, false},
                                           TeardownCase{"OneBodyKeptAcrossTheLoad", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, ABodyKeptAcrossAClearStillCollides) {
    test::PhysicsScene s;
    s.makeFloor();
    eng::Rigidbody& kept = s.makeBox("kept", {0.0f, 0.5f, 0.0f});
    s.scene().keepAcrossLoads(kept.gameObject());
    s.makeBox("gone", {1.0f, 0.5f, 0.0f});
    s.simulate(0.5);
    s.scene().clearForLoad(); // the floor goes too
    s.makeFloor(-2.0f, "lower");
    s.simulate(2.0);
    EXPECT_NEAR(kept.position().y, -1.5f, 0.05f) << "it fell onto the new floor and rests there";
}

} // namespace
