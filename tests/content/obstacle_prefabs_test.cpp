// Obstacle prefabs: a wall's trigger covers its bricks, the level's reward, sound and velocity reach
// the components, a moving wall carries its bricks until it breaks, and a vehicle driven through a
// wall and a crate breaks both, is paid their table amounts, and leaves pieces that settle, sleep
// and are cleared once far behind.
#include "content/obstacle_prefabs.h"

#include "audio/audio_fixture.h"
#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "world/debris_cleaner.h"
#include "world/destructibles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace content {
namespace {

// Builds walls and obstacles with the prefab builders, steps them in a real physics world, and
// checks first their wiring and then how they break. A break is started either by handing a tagged
// collider straight to onTriggerEnter, which needs no overlap, or by driving a heavy body into the
// obstacle. The effects are read only after at least one more step, since bodies change state in
// the simulation. Coins are read from the shared GameParameter, and pieces are followed through
// handles that turn false once their object is destroyed.
class ObstaclePrefabTest : public test::AudioWorld {
protected:
    game::GameParameter* state = nullptr;
    // Uses the inherited engine: the base is constructed before this member and destroyed after
    // it, so the reference stays valid.
    eng::PhysicsWorld physics{engine};

    ObstaclePrefabTest() {
        state = &globalState(1.0, 1.0);
        frames(1, 0.02);
    }
    // One step is 0.02 s, so 50 steps make one second; the distances expected below rest on this.
    void steps(int n) { frames(n, 0.02); }

    // Returns raw pointers, good only while the bricks live. Tests that go on until bricks are
    // destroyed copy the handles instead.
    static std::vector<eng::GameObject*> bricksOf(const game::WallTrigers& wall) {
        std::vector<eng::GameObject*> out;
        for (const auto& h : wall.m_ComplexObject)
            out.push_back(h.get());
        return out;
    }
    // A stand-alone collider for calling onTriggerEnter directly: what matters is its tag, not
    // where it lies. The tag also serves as the object's name.
    eng::Collider& tagged(const char* tag) {
        eng::GameObject& o = engine.scene().createObject(tag);
        o.setTag(tag);
        return o.addComponent<eng::SphereCollider>();
    }
};

struct WallCase {
    const char* name;
    LevelWall wall;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures in place of its
// raw bytes.
void PrintTo(const WallCase& c, std::ostream* os) {
    *os << c.name;
}

// The plain tests share the same fixture, so the parameter comes in through the interface instead
// of through TestWithParam.
class WallWiring : public ObstaclePrefabTest, public testing::WithParamInterface<WallCase> {};

TEST_P(WallWiring, TriggerCoversEveryBrickAndTheDataReachesTheWall) {
    const LevelWall& data = GetParam().wall;
    eng::GameObject& root = buildBrickWall(engine.scene(), data);
    steps(2); // a moving wall has carried its bricks once
    auto* wall = root.getComponent<game::WallTrigers>();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(static_cast<int>(wall->en_CoinsReward), data.reward);
    EXPECT_EQ(static_cast<int>(wall->en_CrashSound), data.crashSound);
    // Movable follows from the data: any velocity other than zero makes the wall a moving one.
    EXPECT_EQ(wall->b_Movable, data.velocity != glm::vec3(0.0f));
    EXPECT_EQ(wall->v_MovableDirect, data.velocity);
    EXPECT_FALSE(wall->b_EnterTriger);

    auto* trigger = root.getComponent<eng::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_TRUE(trigger->isTrigger());
    // The trigger's corners in world space, centre minus and plus half the size. This holds as
    // long as the root is neither turned nor scaled.
    const glm::vec3 lo = root.transform().position() + trigger->center() - 0.5f * trigger->size();
    const glm::vec3 hi = root.transform().position() + trigger->center() + 0.5f * trigger->size();
    const auto bricks = bricksOf(*wall);
    // One brick for each cell of the grid: the 3 by 2 wall has 6 and the 20 by 10 wall has 200.
    ASSERT_EQ(bricks.size(), static_cast<std::size_t>(data.columns * data.rows));
    for (eng::GameObject* brick : bricks) {
        ASSERT_NE(brick, nullptr);
        EXPECT_NE(brick->getComponent<game::WallBrick>(), nullptr);
        auto* body = brick->getComponent<eng::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(body->detectCollisions());
        EXPECT_TRUE(body->isSleeping()) << "held, a brick is not simulated, carried or not";
        // A brick's scale is taken as its full size, so half of it reaches from the centre to each
        // face.
        const glm::vec3 half = 0.5f * brick->transform().localScale();
        const glm::vec3 p = brick->transform().position();
        // Containment is checked on each axis by itself, so a failure names the axis on which the
        // trigger is too small.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(lo[axis], p[axis] - half[axis]) << brick->name() << " axis " << axis;
            EXPECT_GE(hi[axis], p[axis] + half[axis]) << brick->name() << " axis " << axis;
        }
        EXPECT_GE(p.y - half.y, -1e-4f) << "stands on the ground";
    }
    // The physics world must count exactly the wall's bricks as held out, no more and no fewer.
    EXPECT_EQ(physics.stats().heldOut, bricks.size());
    // In front of the wall, so the bricks are bodies before the vehicle meets them.
    EXPECT_LT(lo.z, data.z - kBrickDepth * 0.5f - 0.5f);
}

// Three sizes with different rewards and sounds; only the last has a velocity, so it alone covers
// the movable branch.
INSTANTIATE_TEST_SUITE_P(Walls, WallWiring,
                         testing::Values(WallCase{"Small", {0.0f, 20.0f, 3, 2, 1, 0, glm::vec3(0.0f)}},
                                         WallCase{"Wide", {-2.0f, 60.0f, 20, 10, 9, 2, glm::vec3(0.0f)}},
                                         WallCase{"Moving", {1.0f, 40.0f, 12, 6, 4, 1, {2.0f, 0.0f, 0.0f}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstaclePrefabTest, MovingWallCarriesItsBricksUntilItBreaks) {
    eng::GameObject& floor = engine.scene().createObject("Floor");
    // The box is 1 thick and centred at -0.5, which puts its top face at y 0, where the bricks
    // stand.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<eng::BoxCollider>().setSize({100, 1, 200});
    eng::GameObject& root = buildBrickWall(engine.scene(), {0.0f, 30.0f, 4, 2, 1, 0, {0.0f, 0.0f, 2.0f}});
    auto& wall = *root.getComponent<game::WallTrigers>();
    // A brick of the bottom row has nothing to fall from once freed, so its later movement is
    // sliding alone.
    eng::GameObject& brick = *wall.m_ComplexObject.front().get(); // bottom row
    steps(1);
    const float start = brick.transform().position().z;
    steps(50);
    // 50 steps are 1 s, and at a speed of 2 the wall takes its brick 2 units along.
    EXPECT_NEAR(brick.transform().position().z - start, 2.0f, 0.05f);

    wall.onTriggerEnter(tagged(game::tag::kRagDol));
    steps(1);
    // Both positions are taken one step after the break, so what follows measures only the
    // movement after it.
    const float freed = brick.transform().position().z;
    const float wallFreed = root.transform().position().z;
    steps(150);
    EXPECT_EQ(brick.transform().parent(), nullptr);
    // 150 steps are 3 s, so the wall covers 6 units. A brick still attached would cover them too,
    // far over the limit of 1 below.
    EXPECT_NEAR(root.transform().position().z - wallFreed, 6.0f, 0.05f) << "the wall itself moves on";
    EXPECT_LT(brick.transform().position().z - freed, 1.0f)
        << "a broken brick slides to a stop, not dragged along";
}

TEST_F(ObstaclePrefabTest, HeldBricksSleepUntilTheWallBreaksThenAllWake) {
    eng::GameObject& floor = engine.scene().createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<eng::BoxCollider>().setSize({100, 1, 200});
    eng::GameObject& root = buildBrickWall(engine.scene(), {0.0f, 30.0f, 4, 3, 1, 0, glm::vec3(0.0f)});
    auto& wall = *root.getComponent<game::WallTrigers>();
    steps(1);
    // Without this check the wake-up test could pass on bricks that had never been asleep.
    for (const auto& b : wall.m_ComplexObject)
        ASSERT_TRUE(b->getComponent<eng::Rigidbody>()->isSleeping()) << "the premise: held asleep";

    wall.onTriggerEnter(tagged(game::tag::kRagDol));
    steps(1);
    for (const auto& b : wall.m_ComplexObject) {
        auto* body = b->getComponent<eng::Rigidbody>();
        EXPECT_FALSE(body->isKinematic());
        EXPECT_FALSE(body->isSleeping()) << "every freed brick falls with the rest";
    }
    // The floor and the tagged collider have no Rigidbody, so the awake bodies are just the 4 by 3
    // wall's 12 bricks.
    EXPECT_EQ(physics.stats().awakeBodies, wall.m_ComplexObject.size());
    EXPECT_EQ(physics.stats().heldOut, 0u);
}

TEST_F(ObstaclePrefabTest, ObjectsCarryTheComponentsTheirTagRulesNeed) {
    eng::GameObject& crate = buildObstacle(engine.scene(), {LevelObjectKind::Crate, {0, 0, 5}, 2, 1});
    eng::GameObject& stone = buildObstacle(engine.scene(), {LevelObjectKind::Stone, {4, 0, 5}, 9, 2});
    eng::GameObject& barrel = buildObstacle(engine.scene(), {LevelObjectKind::Barrel, {8, 0, 5}, 3, 1});
    steps(1);
    // Crate and stone break through the same component, so one loop covers both; the barrel uses
    // Destroyable and is checked separately.
    for (auto [object, reward, sound] : {std::tuple{&crate, 2, 1}, std::tuple{&stone, 9, 2}}) {
        auto* c = object->getComponent<game::ComplexDestroyable>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(static_cast<int>(c->en_CoinsReward), reward);
        EXPECT_EQ(static_cast<int>(c->en_CrashSound), sound);
        EXPECT_GE(c->m_ComplexObject.size(), 6u);
        for (const auto& piece : c->m_ComplexObject) {
            ASSERT_TRUE(piece);
            EXPECT_TRUE(piece->getComponent<eng::Rigidbody>()->isKinematic());
            EXPECT_NE(piece->getComponent<eng::BoxCollider>(), nullptr) << "the break switches a box on";
        }
    }
    auto* destroyable = barrel.getComponent<game::Destroyable>();
    ASSERT_NE(destroyable, nullptr);
    ASSERT_NE(destroyable->m_Destroyable.get(), nullptr);
    // The intact look must be a child: bursting destroys it, and the root that holds the component
    // has to outlive that.
    EXPECT_EQ(destroyable->m_Destroyable->transform().parent(), &barrel.transform())
        << "the intact look, so the root and its payment stay";
    ASSERT_TRUE(destroyable->m_DestroyableDebris);
    ASSERT_TRUE(destroyable->m_DestroySfx);

    // The driver's touch bursts it: the debris pushes its staves outwards on its first frame.
    const eng::Handle<eng::GameObject> intact(destroyable->m_Destroyable.get());
    destroyable->onTriggerEnter(tagged(game::tag::kPlayer));
    // The touch creates the debris, and the staves get their speed in a later frame, so two steps
    // are run before they are measured.
    steps(2);
    EXPECT_FALSE(intact) << "the intact look is gone";
    EXPECT_FALSE(barrel.isDestroying());
    // Counts only staves faster than 1, so one that was created but not pushed makes the total
    // fall short of 8.
    int flying = 0;
    for (const auto& o : engine.scene().objects())
        if (o->name() == "Stave")
            flying += glm::length(o->getComponent<eng::Rigidbody>()->velocity()) > 1.0f;
    EXPECT_EQ(flying, 8);
}

// A row of the builders' table that pointed at another kind's builder would still be in the kinds'
// order: only building each kind shows it.
TEST_F(ObstaclePrefabTest, EveryKindBuildsItsOwnObstacle) {
    struct Case {
        LevelObjectKind kind;
        const char* root;
        const char* piece; // a part only this kind has
    };
    const Case cases[] = {{LevelObjectKind::Crate, "Crate", "Plank"},
                          {LevelObjectKind::Barrel, "Barrel", "Hoop"},
                          {LevelObjectKind::Stone, "Stone", "Chunk"}};
    // A kind added to the table without a case here fails at once instead of going untested.
    ASSERT_EQ(std::size(cases), std::size(kLevelObjectKinds)) << "a case for every kind";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        eng::GameObject& o = buildObstacle(engine.scene(), {c.kind, {0, 0, 5}, 2, 1});
        // The root's name and a part of its own are both checked, so a builder of another kind
        // cannot pass.
        EXPECT_EQ(o.name(), c.root);
        // The barrel's parts hang under its intact look.
        EXPECT_TRUE(o.transform().find(c.piece) || o.transform().find(std::string("Intact/") + c.piece))
            << c.piece;
    }
}

// A heavy body tagged as the vehicle, driven down the track.
eng::Rigidbody& vehicle(eng::Scene& scene) {
    eng::GameObject& car = scene.createObject("Vehicle");
    car.setTag(game::tag::kUfo);
    // Half of the 1.2 height below 0.62 puts the underside at 0.02, just clear of a floor whose
    // top is at 0.
    car.transform().setPosition({0.0f, 0.62f, 0.0f});
    car.addComponent<eng::BoxCollider>().setSize({2.2f, 1.2f, 3.2f});
    auto& body = car.addComponent<eng::Rigidbody>();
    body.setMass(600.0f);
    // Rotation is frozen so that impacts slow the body but cannot tip it over or turn it off the
    // track.
    body.setConstraints(eng::FreezeRotation);
    // At 18 units per second it covers 0.36 a step, and at most 36 in the 2 s that the
    // drive-through test allows.
    body.setVelocity({0.0f, 0.0f, 18.0f});
    return body;
}

TEST_F(ObstaclePrefabTest, VehicleBreaksWallAndCrateIsPaidAndThePiecesSettleThenGo) {
    eng::GameObject& floor = engine.scene().createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 100});
    floor.addComponent<eng::BoxCollider>().setSize({100, 1, 400});
    auto& cleaner = engine.scene().createObject("Cleaner").addComponent<game::DebrisCleaner>();
    // Both limits are put out of reach, so no piece is cleared while the test still watches it
    // settle.
    cleaner.f_BehindDistance = 1000.0f;
    cleaner.f_MaxAge = 1000.0f;
    eng::GameObject& wallRoot =
        buildBrickWall(engine.scene(), {0.0f, 12.0f, 6, 4, 3, 0, glm::vec3(0.0f)}, &cleaner);
    eng::GameObject& crateRoot =
        buildObstacle(engine.scene(), {LevelObjectKind::Crate, {0, 0, 24}, 2, 1}, &cleaner);
    eng::Rigidbody& car = vehicle(engine.scene());
    // The cleaner measures how far behind a piece lies from this object, so it must be set before
    // the distance limit is lowered.
    cleaner.m_Target = &car.gameObject();
    auto& wall = *wallRoot.getComponent<game::WallTrigers>();
    auto& crate = *crateRoot.getComponent<game::ComplexDestroyable>();
    // A copy of the handles, so the bricks can be followed whatever the wall does with its own
    // list.
    const auto bricks = wall.m_ComplexObject;

    steps(100); // 2 s: through both
    // The crate stands at z 24, so being past 27 means the vehicle went through it and did not
    // stop against it.
    ASSERT_GT(car.position().z, 27.0f);
    EXPECT_TRUE(wall.b_EnterTriger);
    EXPECT_TRUE(crate.b_EnterTriger);
    // The wall's reward 3 pays 50 and the crate's reward 2 pays 25.
    EXPECT_EQ(state->iCurentCoins, 50 + 25);
    // Every piece must have been reported to the cleaner: the wall's 24 bricks and all the crate's
    // pieces. One left out would never be cleared.
    EXPECT_EQ(cleaner.freedCount(), bricks.size() + crate.m_ComplexObject.size());
    // The bricks stood at z 12, so those beyond 13 were pushed along, not merely dropped.
    int knocked = 0;
    for (const auto& b : bricks)
        knocked += b->transform().position().z > 13.0f;
    EXPECT_GT(knocked, 4) << "the impact carries bricks along";

    car.setVelocity(glm::vec3(0.0f)); // it slides out, as the game's car does
    // How long the last piece takes depends on the tumble: one that slides far and tips over late
    // keeps its island (what lies against it) awake for two seconds more. Settled within 20 s.
    auto asleep = [&bricks] {
        return std::all_of(bricks.begin(), bricks.end(), [](const eng::Handle<eng::GameObject>& b) {
            return b->getComponent<eng::Rigidbody>()->isSleeping();
        });
    };
    // Stops as soon as every brick sleeps; after 1000 steps it gives up, and the checks below name
    // the bricks still awake.
    for (int i = 0; i < 1000 && !asleep(); ++i)
        steps(1);
    for (const auto& b : bricks) {
        auto* body = b->getComponent<eng::Rigidbody>();
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->isSleeping()) << "brick at " << b->transform().position().z;
        EXPECT_GE(b->transform().position().y, 0.0f) << "on the ground, not through it";
    }

    // Moving the vehicle 200 ahead leaves the pieces well beyond the restored limit of 40, with no
    // need to drive there.
    car.setPosition(car.position() + glm::vec3(0.0f, 0.0f, 200.0f));
    cleaner.f_BehindDistance = 40.0f;
    steps(2);
    for (const auto& b : bricks)
        EXPECT_FALSE(b) << "far behind the vehicle, gone";
    // The total is still 50 + 25, so neither settling nor clearing the pieces paid again.
    EXPECT_EQ(state->iCurentCoins, 75) << "paid once";
}

// Listens on the wall's object to what its trigger reports.
struct TriggerLog : eng::Component {
    // Sits beside WallTrigers on the same object, so it receives the same trigger messages without
    // changing what the wall does.
    int enters = 0, exits = 0;
    void onTriggerEnter(eng::Collider&) override { ++enters; }
    void onTriggerExit(eng::Collider&) override { ++exits; }
};

// Once the wall has broken, its trigger is off: what was inside hears it leave once, and the tumbling
// bricks are no longer tested against it (no more enters), while the vehicle drives on unharmed.
TEST_F(ObstaclePrefabTest, BrokenWallsTriggerGoesQuietAfterItFires) {
    eng::GameObject& floor = engine.scene().createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 100});
    floor.addComponent<eng::BoxCollider>().setSize({100, 1, 400});
    eng::GameObject& wallRoot = buildBrickWall(engine.scene(), {0.0f, 12.0f, 6, 4, 3, 0, glm::vec3(0.0f)});
    auto& log = wallRoot.addComponent<TriggerLog>();
    auto& wall = *wallRoot.getComponent<game::WallTrigers>();
    eng::Rigidbody& car = vehicle(engine.scene());
    const auto bricks = wall.m_ComplexObject;
    // The limit on z ends the loop if the vehicle passes the wall without setting it off; the
    // check after it then reports that.
    while (!wall.b_EnterTriger && car.position().z < 20.0f)
        steps(1);
    ASSERT_TRUE(wall.b_EnterTriger) << "the premise: the vehicle broke the wall";
    ASSERT_NE(wall.m_Trigger, nullptr);
    // The trigger is switched off after the message that fired it, so one more step runs before
    // its state is read.
    steps(1);
    EXPECT_FALSE(wall.m_Trigger->enabled());
    // Snapshots taken just after the break; any later message from the trigger would make the
    // final counts differ.
    const int entersAtBreak = log.enters, exitsAtBreak = log.exits;
    EXPECT_EQ(exitsAtBreak, entersAtBreak) << "whatever had entered heard that it left";
    // 1.2 s, long enough for the bricks to tumble through the space the trigger covered.
    steps(60);
    int moved = 0;
    for (const auto& b : bricks)
        moved += b->transform().position().z > 13.0f;
    // Unchanged counts prove something only if bricks really crossed that space, so this has to
    // hold first.
    ASSERT_GT(moved, 4) << "the premise: bricks tumbled out through the volume";
    EXPECT_EQ(log.enters, entersAtBreak) << "no piece is tested against a trigger that has fired";
    EXPECT_EQ(log.exits, exitsAtBreak);
    EXPECT_GT(car.position().z, 20.0f);
}

} // namespace
} // namespace content
