// Trigger and collision callbacks: which components hear of a contact, in which order, and what they
// are told, also when colliders are switched off or destroyed mid-contact.
#include "physics_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using test::PhysicsScene;
using ::testing::ElementsAreArray;

// One row of the table: run drives a fresh scene, and expected is the whole journal it must leave,
// so an extra or repeated callback fails the case just as a missing one does.
struct TriggerCase {
    const char* name;
    std::function<void(PhysicsScene&)> run;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

// A trigger zone standing on a floor; a box dropped into it comes to rest (and falls asleep) inside.
eng::Rigidbody& dropIntoZone(PhysicsScene& s) {
    // The zone spans y 0 to 2 and the box, 0.5 on a side, starts with its underside at 2.75. It
    // therefore enters the zone before it reaches the floor, which is why the cases built on this
    // helper expect both enter entries ahead of box.hit(floor). The floor has no listener, so its
    // side of the hit leaves no entry.
    s.makeFloor();
    s.listen(s.makeTrigger("zone", {0.0f, 1.0f, 0.0f}, glm::vec3(2.0f)), "zone");
    eng::Rigidbody& box = s.makeBox("box", {0.0f, 3.0f, 0.0f}, 0.5f);
    s.listen(box.gameObject(), "box");
    s.simulate(4.0);
    return box;
}

const TriggerCase kTriggerCases[] = {
    {"EnterThenStayWithoutRepeats",
     [](PhysicsScene& s) {
         eng::Rigidbody& box = dropIntoZone(s);
         EXPECT_TRUE(box.isSleeping()) << "the stay must also hold for a sleeping body";
         // The journal is not cleared, so an enter repeated during these two further seconds would
         // appear as a fourth entry.
         s.simulate(2.0);
     },
     {"zone.enter(box)", "box.enter(zone)", "box.hit(floor)"}},
    {"KinematicPassingThroughEntersAndExits",
     [](PhysicsScene& s) {
         s.listen(s.makeTrigger("zone", {0.0f, 1.0f, 0.0f}, glm::vec3(2.0f)), "zone");
         eng::Rigidbody& probe = s.makeBox("probe", {-3.0f, 1.0f, 0.0f}, 0.5f);
         probe.setKinematic(true);
         s.listen(probe.gameObject(), "probe");
         // Sixty moves of 0.1 carry the probe from x = -3 to 3. With the zone from -1 to 1 and the
         // probe reaching 0.25 to each side, they overlap from about x = -1.25 to 1.25, so both
         // the enter and the exit fall within the loop. Each move is much shorter than the overlap
         // and cannot jump across it.
         for (int i = 0; i < 60; ++i) {
             probe.transform().translate({0.1f, 0.0f, 0.0f});
             s.step();
         }
     },
     {"zone.enter(probe)", "probe.enter(zone)", "zone.exit(probe)", "probe.exit(zone)"}},
    {"TriggerSwitchedOffWhileInsideExitsAndBackOnEntersAgain",
     [](PhysicsScene& s) {
         dropIntoZone(s);
         auto* zone = s.scene().findObject("zone")->getComponent<eng::BoxCollider>();
         zone->setEnabled(false);
         s.step(2);
         zone->setEnabled(true); // the box sleeps by now: switching the trigger on must wake it
         s.step(2);
     },
     {"zone.enter(box)", "box.enter(zone)", "box.hit(floor)", "zone.exit(box)", "box.exit(zone)",
      "zone.enter(box)", "box.enter(zone)"}},
    {"StaticTriggerMovedAwayFromASleeperExits",
     [](PhysicsScene& s) {
         eng::Rigidbody& box = dropIntoZone(s);
         EXPECT_TRUE(box.isSleeping());
         // Only the zone moves, to x 9 to 11, while the box stays asleep at x = 0. The exit must
         // come from the static side's change, since the sleeper does nothing to reveal it.
         s.scene().findObject("zone")->transform().setPosition({10.0f, 1.0f, 0.0f});
         s.step(2);
     },
     {"zone.enter(box)", "box.enter(zone)", "box.hit(floor)", "zone.exit(box)", "box.exit(zone)"}},
    {"BodyRemovedInsideLeavesAStaticColliderThatNoLongerCounts",
     [](PhysicsScene& s) {
         eng::Rigidbody& box = dropIntoZone(s);
         s.scene().destroy(box); // the collider stays, static now: static meets static trigger silently
         s.step(2);
     },
     {"zone.enter(box)", "box.enter(zone)", "box.hit(floor)", "zone.exit(box)", "box.exit(zone)"}},
    {"ObjectDestroyedInsideExitsOnlyForTheOtherSide",
     [](PhysicsScene& s) {
         eng::Rigidbody& box = dropIntoZone(s);
         // Unlike destroying the body alone, this takes the box's listener with it, so the zone is
         // the one side left to hear the exit.
         s.scene().destroy(box.gameObject());
         s.step(3);
     },
     {"zone.enter(box)", "box.enter(zone)", "box.hit(floor)", "zone.exit(box)"}},
    {"ObjectDestroyedInTheEnterCallbackHearsNothingMore",
     [](PhysicsScene& s) {
         s.makeFloor();
         // The callback destroys the box while its enter is still being delivered. The zone is
         // told first, so the box's own enter must be dropped, and the box never gets as far as
         // the floor; the zone still hears a matching exit.
         s.listen(s.makeTrigger("zone", {0.0f, 1.0f, 0.0f}, glm::vec3(2.0f)), "zone").atEnter =
             [](test::ContactRecorder& self, eng::Collider& other) {
                 self.scene().destroy(other.gameObject());
             };
         s.listen(s.makeBox("box", {0.0f, 3.0f, 0.0f}, 0.5f).gameObject(), "box");
         s.simulate(2.0);
     },
     {"zone.enter(box)", "zone.exit(box)"}},
    {"CompoundChildColliderReportsToItsObjectAndItsBody",
     [](PhysicsScene& s) {
         // Without gravity the car keeps to a straight line along x, and no floor is needed.
         s.physics.setGravity({0.0f, 0.0f, 0.0f});
         s.listen(s.makeTrigger("zone", {3.0f, 0.0f, 0.0f}, glm::vec3(1.0f)), "zone");
         eng::Rigidbody& car = s.makeBox("car", {0.0f, 0.0f, 0.0f}, 1.0f);
         s.listen(car.gameObject(), "car");
         eng::GameObject& wheel = s.scene().createObject("wheel", &car.transform());
         wheel.transform().setLocalPosition({2.0f, 0.0f, 0.0f});
         // The wheel has a collider but no body of its own, so it moves as part of the car's body.
         // The zone is told of the wheel, the collider that touched it, while the wheel and then
         // the car hear of the zone.
         wheel.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.5f));
         s.listen(wheel, "wheel");
         // Half a second at 2 m/s moves everything by 1. The wheel's front goes from x = 2.25 to
         // 3.25, past the zone's near face at 2.5, while the front of the car's box ends at 1.5.
         car.setVelocity({2.0f, 0.0f, 0.0f});
         s.simulate(0.5); // the wheel reaches into the zone, the car's own box stays out
     },
     {"zone.enter(wheel)", "wheel.enter(zone)", "car.enter(zone)"}},
};

class TriggerTable : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerTable, CallbacksInExactOrder) {
    PhysicsScene s;
    GetParam().run(s);
    EXPECT_THAT(s.journal.entries, ElementsAreArray(GetParam().expected));
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Physics, TriggerTable, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Triggers, TheOtherColliderCarriesItsTagAndBody) {
    PhysicsScene s;
    s.physics.setGravity({0.0f, 0.0f, 0.0f});
    eng::GameObject& zone = s.makeTrigger("zone", {3.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    zone.setTag("Land");
    eng::Rigidbody& car = s.makeBox("car", {0.0f, 0.0f, 0.0f});
    eng::GameObject& wheel = s.scene().createObject("wheel", &car.transform());
    wheel.setTag("Ufo");
    wheel.transform().setLocalPosition({2.0f, 0.0f, 0.0f});
    wheel.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.5f));
    std::vector<std::pair<std::string, eng::Rigidbody*>> seenByZone, seenByCar;
    // seen must be set before the first step, because the callback writes through it without a
    // null check.
    struct Probe : eng::Component {
        std::vector<std::pair<std::string, eng::Rigidbody*>>* seen = nullptr;
        void onTriggerEnter(eng::Collider& other) override {
            seen->emplace_back(other.tag(), other.attachedRigidbody());
        }
    };
    zone.addComponent<Probe>().seen = &seenByZone;
    car.gameObject().addComponent<Probe>().seen = &seenByCar;
    car.setVelocity({2.0f, 0.0f, 0.0f});
    s.simulate(0.5);
    ASSERT_EQ(seenByZone.size(), 1u);
    EXPECT_EQ(seenByZone[0].first, "Ufo");
    // The tag comes from the wheel's own object but the body from its parent, so a listener can
    // tell which part touched it and still reach the whole car.
    EXPECT_EQ(seenByZone[0].second, &car);
    ASSERT_EQ(seenByCar.size(), 1u);
    EXPECT_EQ(seenByCar[0].first, "Land");
    EXPECT_EQ(seenByCar[0].second, nullptr) << "a static trigger has no body";
}

TEST(Collisions, ImpactIsReportedOnceToBothSidesWithTheVelocityBeforeIt) {
    PhysicsScene s;
    auto& floor = s.listen(s.makeFloor(), "floor");
    eng::Rigidbody& box = s.makeBox("box", {0.0f, 2.5f, 0.0f});
    auto& boxListener = s.listen(box.gameObject(), "box");
    s.simulate(3.0); // falls 2 m, lands, rests
    EXPECT_THAT(s.journal.entries, ElementsAreArray({"floor.hit(box)", "box.hit(floor)"}));

    // The box's underside starts at 2.5 - 0.5 = 2 m, so v = sqrt(2 * 9.81 * 2), about 6.26 m/s.
    // The callback must carry this speed from before the contact was resolved, not the near-zero
    // speed after it; the tolerance leaves room for stepped motion.
    const float impact = std::sqrt(2.0f * 9.81f * 2.0f);
    // Seen from the box, the floor comes up at it; seen from the floor, the box comes down.
    EXPECT_NEAR(boxListener.lastCollision.relativeVelocity.y, impact, 0.35f);
    EXPECT_NEAR(floor.lastCollision.relativeVelocity.y, -impact, 0.35f);
    EXPECT_EQ(boxListener.lastCollision.rigidbody, nullptr);
    EXPECT_EQ(floor.lastCollision.rigidbody, &box);
    ASSERT_FALSE(boxListener.lastContacts.empty());
    for (const eng::ContactPoint& p : boxListener.lastContacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "the box is pushed up, out of the floor";
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        // thisCollider is the listener's own side, so the two listeners get the same contact with
        // the roles swapped and the normal reversed.
        EXPECT_EQ(&p.thisCollider->gameObject(), &box.gameObject());
    }
    ASSERT_FALSE(floor.lastContacts.empty());
    EXPECT_NEAR(floor.lastContacts[0].normal.y, -1.0f, 1e-3f);
}

TEST(Collisions, KinematicBodyInsideStaticFloorIsNeitherReportedNorPushed) {
    PhysicsScene s;
    s.listen(s.makeFloor(), "floor");
    // Centred at 0.25 with side 1, the slab reaches from y = -0.25 to 0.75, a quarter of its
    // height below the floor's surface.
    eng::Rigidbody& slab = s.makeBox("slab", {0.0f, 0.25f, 0.0f}, 1.0f);
    slab.setKinematic(true); // sunk into the floor, and nothing can push it
    s.listen(slab.gameObject(), "slab");
    s.step(10);
    EXPECT_TRUE(s.journal.entries.empty());
    EXPECT_NEAR(slab.transform().position().y, 0.25f, 1e-6f);
}

} // namespace
