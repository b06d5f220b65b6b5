// The navigation layer on a real Recast mesh: the build, the obstacle cut out of it, agents that walk
// round the obstacle to their waypoints, keep apart, stop, and follow their destination's changes.
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::NavAgent;
using eng::NavWorld;

// A 40 x 40 m field with a 6 x 6 m block in its middle; frames of one fixed step each.
struct NavField {
    static constexpr glm::vec3 kBlockMin{-3.0f, 0.0f, -3.0f};
    static constexpr glm::vec3 kBlockMax{3.0f, 2.0f, 3.0f};

    eng::Engine engine;
    NavWorld* world = nullptr;

    explicit NavField(bool withBlock = true, bool monotone = false) {
        eng::Scene::BuildBatch batch(engine.scene());
        world = &engine.scene().createObject("Navigation").addComponent<NavWorld>();
        world->settings.monotoneRegions = monotone;
        world->input.addGround(-20.0f, 20.0f, -20.0f, 20.0f);
        if (withBlock)
            world->input.addObstacle(kBlockMin, kBlockMax);
    }

    NavAgent& agent(const char* name, const glm::vec3& at, float radius = 0.4f) {
        eng::Scene::BuildBatch batch(engine.scene());
        eng::GameObject& o = engine.scene().createObject(name);
        o.transform().setPosition(at);
        auto& a = o.addComponent<NavAgent>();
        a.setRadius(radius);
        a.setSpeed(2.0f);
        a.setAcceleration(20.0f);
        return a;
    }

    void frame() { engine.runFrame(eng::Time::kFixedStep); }

    static bool inBlock(const glm::vec3& p) {
        return p.x > kBlockMin.x && p.x < kBlockMax.x && p.z > kBlockMin.z && p.z < kBlockMax.z;
    }
    static float flatDistance(const glm::vec3& a, const glm::vec3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }
};

TEST(NavWorld, BuildsAMeshWithTheObstacleCutOut) {
    NavField field;
    ASSERT_TRUE(field.world->built());
    EXPECT_GT(field.world->stats().polygons, 1u);
    EXPECT_EQ(field.engine.scene().services().find<NavWorld>(), field.world);

    // Open ground is on the mesh where it is; inside the block the nearest point lies outside it, an
    // agent's radius from its side.
    const auto open = field.world->nearestPoint({10.0f, 0.0f, 10.0f}, 0.5f);
    ASSERT_TRUE(open);
    EXPECT_NEAR(open->x, 10.0f, 0.05f);
    EXPECT_NEAR(open->y, 0.0f, 0.25f);
    EXPECT_FALSE(field.world->nearestPoint({0.0f, 0.0f, 0.0f}, 0.5f)) << "the middle of the block";
    const auto beside = field.world->nearestPoint({3.0f, 0.0f, 0.0f}, 1.5f);
    ASSERT_TRUE(beside);
    EXPECT_GE(beside->x, 3.0f + 0.3f) << "kept clear of the block by about the agent radius";
}

// Where the mesh ends beside the ground's edge: the erosion keeps an agent's radius (one 0.4 m cell)
// off it, and the ledge pass, when asked for, trims one cell more.
struct RimCase {
    const char* name;
    bool filterLedges;
    float edge; // the mesh's edge, in x, on a field ending at x = 20
};

void PrintTo(const RimCase& c, std::ostream* os) {
    *os << c.name;
}

class NavRims : public testing::TestWithParam<RimCase> {};

TEST_P(NavRims, TheMeshEndsAnAgentsRadiusOrACellMoreInsideTheGround) {
    eng::Engine engine;
    NavWorld* world = nullptr;
    {
        eng::Scene::BuildBatch batch(engine.scene());
        world = &engine.scene().createObject("Navigation").addComponent<NavWorld>();
        world->settings.filterLedges = GetParam().filterLedges;
        world->input.addGround(-20.0f, 20.0f, -20.0f, 20.0f);
    }
    ASSERT_TRUE(world->built());
    const auto nearest = world->nearestPoint({25.0f, 0.0f, 0.0f}, 6.0f);
    ASSERT_TRUE(nearest);
    EXPECT_NEAR(nearest->x, GetParam().edge, 0.05f);
    EXPECT_LE(nearest->x, 20.0f - world->settings.agentRadius + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Ledges, NavRims,
                         testing::Values(RimCase{"LedgePass", true, 19.2f},
                                         RimCase{"ErosionAlone", false, 19.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavWorld, RefusesGroundThatIsNotThere) {
    eng::log::Capture log;
    eng::Engine engine;
    NavWorld* world = nullptr;
    {
        eng::Scene::BuildBatch batch(engine.scene());
        world = &engine.scene().createObject("Navigation").addComponent<NavWorld>();
        world->input.vertices = {{0, 0, 0}, {1, 0, 0}};
        world->input.triangles = {0, 1, 2};
    }
    EXPECT_FALSE(world->built());
    EXPECT_TRUE(log.contains("names vertex 2"));
    EXPECT_EQ(engine.scene().services().find<NavWorld>(), nullptr);
}

// Both ways of dividing the ground into regions give a mesh the walker finds its way round on.
class NavRegions : public testing::TestWithParam<bool> {};

TEST_P(NavRegions, AWalkerRoundTheBlockReachesItsWaypointsInOrderAndNeverEntersIt) {
    NavField field(true, GetParam());
    // Each corner lies behind the block from the one before, so every leg has to go round it.
    const std::array<glm::vec3, 4> waypoints{{{-8, 0, -8}, {8, 0, 8}, {8, 0, -8}, {-8, 0, 8}}};
    NavAgent& walker = field.agent("Walker", {0.0f, 0.0f, -10.0f});
    std::size_t next = 0;
    ASSERT_TRUE(walker.setDestination(waypoints[next]));
    std::vector<std::size_t> reached;
    int frames = 0;
    const int limit = 60 * 50; // 60 s at 2 m/s: about twice the path's length
    bool enteredBlock = false;
    for (; frames < limit && reached.size() < waypoints.size(); ++frames) {
        field.frame();
        const glm::vec3 at = walker.transform().position();
        enteredBlock = enteredBlock || NavField::inBlock(at);
        if (NavField::flatDistance(at, waypoints[next]) < 0.6f) {
            reached.push_back(next);
            next = (next + 1) % waypoints.size();
            walker.setDestination(waypoints[next]);
        }
    }
    EXPECT_EQ(reached, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_LT(frames, limit);
    EXPECT_FALSE(enteredBlock);
    EXPECT_NEAR(walker.transform().position().y, 0.0f, 0.25f) << "height from the mesh";
}

INSTANTIATE_TEST_SUITE_P(Partitions, NavRegions, testing::Bool(),
                         [](const auto& info) { return info.param ? "Monotone" : "Watershed"; });

TEST(NavWorld, AgentsCrossingEachOtherKeepApart) {
    NavField field(false);
    // Two lines of three walk through each other.
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 3; ++i) {
        const float x = -1.0f + static_cast<float>(i);
        agents.push_back(&field.agent("East", {-10.0f, 0.0f, x}));
        agents.back()->setDestination({10.0f, 0.0f, x});
        agents.push_back(&field.agent("West", {10.0f, 0.0f, x + 0.3f}));
        agents.back()->setDestination({-10.0f, 0.0f, x + 0.3f});
    }
    float closest = 1e9f;
    for (int f = 0; f < 20 * 50; ++f) {
        field.frame();
        for (std::size_t a = 0; a < agents.size(); ++a)
            for (std::size_t b = a + 1; b < agents.size(); ++b)
                closest = std::min(closest, NavField::flatDistance(agents[a]->transform().position(),
                                                                   agents[b]->transform().position()));
    }
    EXPECT_GT(closest, 0.8f - 0.15f) << "sum of the radii less a tolerance";
    for (NavAgent* a : agents)
        EXPECT_LT(a->remainingDistance(), 1.0f) << "got through: " << a->gameObject().name();
}

// One standing is out of the crowd's update but not out of its way: a walker sent through the spot
// where it stands goes round it, and it is neither shoved aside nor overlapped.
TEST(NavWorld, AWalkerGoesRoundOneStandingInItsWayWithoutShovingIt) {
    NavField field(false);
    NavAgent& standing = field.agent("Standing", {0.0f, 0.0f, 0.0f});
    NavAgent& walker = field.agent("Walker", {-8.0f, 0.0f, 0.05f});
    walker.setDestination({8.0f, 0.0f, 0.0f});
    const glm::vec3 stood = standing.transform().position();
    float closest = 1e9f;
    for (int f = 0; f < 15 * 50; ++f) {
        field.frame();
        closest = std::min(
            closest, NavField::flatDistance(walker.transform().position(), standing.transform().position()));
    }
    EXPECT_LT(walker.remainingDistance(), 0.3f) << "got past";
    EXPECT_GT(closest, 0.8f - 0.15f) << "sum of the radii less a tolerance";
    EXPECT_EQ(standing.transform().position(), stood);
    EXPECT_EQ(standing.velocity(), glm::vec3(0.0f));

    standing.setDestination({0.0f, 0.0f, 6.0f}); // and it walks when sent
    for (int f = 0; f < 5 * 50; ++f)
        field.frame();
    EXPECT_LT(standing.remainingDistance(), 0.3f);
}

TEST(NavWorld, AStoppedAgentStandsAndWalksOnWhenStarted) {
    NavField field(false);
    NavAgent& walker = field.agent("Walker", {-10.0f, 0.0f, 0.0f});
    walker.setDestination({10.0f, 0.0f, 0.0f});
    for (int f = 0; f < 50; ++f)
        field.frame();
    walker.setStopped(true);
    for (int f = 0; f < 5; ++f) // the acceleration brings it to rest at once
        field.frame();
    const glm::vec3 stoppedAt = walker.transform().position();
    EXPECT_GT(stoppedAt.x, -9.0f) << "it had walked";
    for (int f = 0; f < 100; ++f)
        field.frame();
    EXPECT_NEAR(walker.transform().position().x, stoppedAt.x, 0.01f);
    EXPECT_EQ(walker.destination(), glm::vec3(10.0f, 0.0f, 0.0f)) << "keeps its destination";

    walker.setStopped(false);
    for (int f = 0; f < 20 * 50; ++f)
        field.frame();
    EXPECT_LT(walker.remainingDistance(), 0.2f);
}

TEST(NavWorld, StopsAtTheStoppingDistanceAndFacesWhereItWalks) {
    NavField field(false);
    NavAgent& walker = field.agent("Walker", {-10.0f, 0.0f, 0.0f});
    walker.setStoppingDistance(3.0f);
    walker.setDestination({10.0f, 0.0f, 0.0f});
    for (int f = 0; f < 5 * 50; ++f)
        field.frame();
    EXPECT_GT(walker.transform().forward().x, 0.99f) << "faces +x, where it walked";
    for (int f = 0; f < 15 * 50; ++f)
        field.frame();
    EXPECT_NEAR(walker.remainingDistance(), 3.0f, 0.3f);
}

TEST(NavWorld, ZeroSpeedHoldsTheAgentAndAnAgentWithoutAMeshStaysPut) {
    NavField field(false);
    NavAgent& still = field.agent("Still", {0.0f, 0.0f, 0.0f});
    still.setSpeed(0.0f);
    still.setDestination({10.0f, 0.0f, 0.0f});
    for (int f = 0; f < 100; ++f)
        field.frame();
    EXPECT_NEAR(still.transform().position().x, 0.0f, 0.01f);

    eng::log::Capture log;
    NavAgent& lost = field.agent("Lost", {100.0f, 0.0f, 0.0f});
    EXPECT_FALSE(lost.onMesh());
    EXPECT_TRUE(log.contains("'Lost' stands off the mesh"));
    EXPECT_FALSE(still.setDestination({100.0f, 0.0f, 0.0f})) << "a destination off the mesh is refused";
    EXPECT_EQ(still.destination(), glm::vec3(10.0f, 0.0f, 0.0f));
}

TEST(NavWorld, AnAgentWiderThanTheMeshIsToldAndKeptToIt) {
    NavField field(false);
    eng::log::Capture log;
    NavAgent& wide = field.agent("Wide", {-10.0f, 0.0f, 0.0f}, 0.9f);
    field.agent("Narrow", {-10.0f, 0.0f, 0.0f}, 0.4f);
    EXPECT_EQ(log.count("'Wide' is wider"), 1u);
    EXPECT_EQ(log.count("is wider"), 1u);
    EXPECT_TRUE(wide.onMesh());
}

TEST(NavWorld, AgentsLeaveTheCrowdWhenDestroyedAndTheWorldCanGoFirst) {
    NavField field(false);
    NavAgent& a = field.agent("A", {0.0f, 0.0f, 0.0f});
    field.agent("B", {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(field.world->stats().agents, 2u);
    field.engine.scene().destroy(a.gameObject());
    field.frame();
    EXPECT_EQ(field.world->stats().agents, 1u);
    field.engine.scene().destroy(field.world->gameObject());
    field.frame(); // B outlives the world and is left off the mesh
    EXPECT_EQ(field.engine.scene().services().find<NavWorld>(), nullptr);
}

} // namespace
