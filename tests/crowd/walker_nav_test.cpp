// Walkers on a real navigation mesh: a looped path round a block is walked waypoint by waypoint
// within a time bound, nobody steps into the block and the walkers keep apart.
#include "crowd_fixture.h"

#include "platform/nav/nav_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(WalkersOnAMesh, WalkALoopRoundABlockInOrderAndKeepApart) {
    test::CrowdScene s;
    {
        eng::Scene::BuildBatch batch(s.scene);
        auto& world = s.scene.createObject("Navigation").addComponent<eng::NavWorld>();
        world.settings.agentRadius = 0.5f; // the walkers' radius
        world.input.addGround(-20.0f, 20.0f, -20.0f, 20.0f);
        world.input.addObstacle({-4.0f, 0.0f, -4.0f}, {4.0f, 2.0f, 4.0f});
    }
    // Corners diagonally across the block from each other, so each leg goes round it.
    game::Waypoint_Union& path = s.path({0, 0, 0, 0});
    const std::vector<glm::vec3> corners{{-9, 0, -9}, {9, 0, 9}, {9, 0, -9}, {-9, 0, 9}};
    for (std::size_t i = 0; i < corners.size(); ++i)
        path.WayPointsList[i]->transform().setPosition(corners[i]);

    std::vector<game::Npc_AI*> walkers;
    {
        eng::Scene::BuildBatch placed(s.scene); // placed before they join the crowd
        for (int i = 0; i < 4; ++i) {
            game::Npc_AI& w = s.npc(&path, true, i, "Walker");
            w.transform().setPosition(corners[static_cast<std::size_t>((i + 3) % 4)] + glm::vec3(0.5f, 0, 0));
            w.fWalkSpeed = 2.0f;
            walkers.push_back(&w);
        }
    }
    std::vector<std::vector<int>> targets(walkers.size());
    float closest = 1e9f;
    bool inBlock = false;
    int frame = 0;
    const int limit = 90 * 50; // two laps of about 100 m at 2 m/s take 100 s; allow a little more
    for (; frame < limit; ++frame) {
        s.frame();
        for (std::size_t a = 0; a < walkers.size(); ++a) {
            const glm::vec3 p = walkers[a]->transform().position();
            inBlock = inBlock || (std::abs(p.x) < 4.0f && std::abs(p.z) < 4.0f);
            if (targets[a].empty() || targets[a].back() != walkers[a]->iCurWayPoint)
                targets[a].push_back(walkers[a]->iCurWayPoint);
            for (std::size_t b = a + 1; b < walkers.size(); ++b) {
                const glm::vec3 q = walkers[b]->transform().position();
                closest = std::min(closest, std::hypot(p.x - q.x, p.z - q.z));
            }
        }
        if (std::all_of(targets.begin(), targets.end(), [](const auto& t) { return t.size() >= 5; }))
            break;
    }
    EXPECT_LT(frame, limit) << "every walker reached four waypoints in turn";
    for (std::size_t a = 0; a < walkers.size(); ++a) {
        ASSERT_GE(targets[a].size(), 5u);
        for (std::size_t i = 1; i < targets[a].size(); ++i)
            EXPECT_EQ(targets[a][i], (targets[a][i - 1] + 1) % 4) << "walker " << a;
    }
    EXPECT_FALSE(inBlock);
    EXPECT_GT(closest, 2.0f * 0.5f - 0.2f) << "sum of the radii less a tolerance";
    EXPECT_NEAR(walkers[0]->transform().position().y, 0.0f, 0.25f) << "on the ground";
}

} // namespace
