// Building a path's list from its children: their order, nodes found on descendants, and children
// that carry none.
#include "crowd_fixture.h"

#include "crowd/walker_path.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace {

TEST(Waypoint_Union, TheListFollowsTheChildrenAndFindsNodesBelowThem) {
    test::CrowdScene s;
    game::Waypoint_Union& path = s.path({0, 2, 1});
    eng::Transform& root = path.transform();
    // The first child moves to the end; a node on a grandchild stands for its child.
    eng::Transform* first = root.child(0);
    first->setParent(nullptr);
    first->setParent(&root);
    eng::GameObject& holder = s.scene.createObject("Holder", &root);
    eng::GameObject& deep = s.scene.createObject("Deep", &holder.transform());
    deep.addComponent<game::Waypoint_Node>().en_WayPointType = game::enum_WayPointType::WAIPOINT_WAITING;
    path.RebuildList();

    ASSERT_EQ(path.WayPointsList.size(), 4u);
    std::vector<game::enum_WayPointType> kinds;
    for (const auto& node : path.WayPointsList)
        kinds.push_back(node->en_WayPointType);
    using K = game::enum_WayPointType;
    EXPECT_EQ(kinds, (std::vector<K>{K::WAIPOINT_WAITING, K::WAIPOINT_BREATHER, K::WAIPOINT_DEFAULT,
                                     K::WAIPOINT_WAITING}));
    EXPECT_EQ(path.WayPointsList[3].get(), deep.getComponent<game::Waypoint_Node>());
    EXPECT_EQ(path.WayPointsList[3]->t_Waypoint_Node, &deep.transform()) << "set by the rebuild";
}

TEST(Waypoint_Union, AChildWithoutANodeIsAnEmptyEntryReportedOncePerPath) {
    eng::log::Capture log;
    test::CrowdScene s;
    game::Waypoint_Union& path = s.path({0, -1, -1, 0});
    s.frame(); // the start rebuilds it once more
    ASSERT_EQ(path.WayPointsList.size(), 4u);
    EXPECT_FALSE(path.WayPointsList[1]);
    EXPECT_EQ(path.usableCount(), 2);
    EXPECT_EQ(game::WaypointAt(path, 2), nullptr);
    EXPECT_EQ(game::WaypointAt(path, 4), nullptr) << "past the end";
    EXPECT_EQ(log.count("carries no Waypoint_Node"), 1u);
}

} // namespace
