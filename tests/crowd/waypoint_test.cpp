// Building a path's list from its children: their order, nodes found on descendants, and children
// that carry none.
#include "crowd_fixture.h"

#include "crowd/walker_path.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/debug_shapes.h"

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

// The inspector's drawing of a path: which spheres and lines, and which lines are red.
struct Drawing {
    std::size_t spheres = 0;
    std::vector<bool> red; // per line, in path order
};

Drawing draw(game::Waypoint_Union& path, eng::PhysicsWorld& physics) {
    eng::DebugShapes shapes;
    path.DrawWaypoints(shapes, &physics);
    Drawing d;
    d.spheres = shapes.spheres().size();
    for (const auto& sphere : shapes.spheres())
        EXPECT_FLOAT_EQ(sphere.radius, 0.3f);
    for (const auto& line : shapes.lines())
        d.red.push_back(line.colour.r > 0.5f && line.colour.g < 0.5f);
    return d;
}

TEST(Waypoint_Union, AWallBetweenTwoWaypointsMakesOnlyThatLineRed) {
    test::CrowdScene s;
    eng::PhysicsWorld physics(s.engine);
    game::Waypoint_Union& path = s.path({0, 0, 0, 0}); // along x, 10 m apart
    {
        eng::Scene::BuildBatch batch(s.scene);
        eng::GameObject& wall = s.scene.createObject("Wall");
        wall.transform().setPosition({25.0f, 0.0f, 5.0f}); // between waypoints 2 and 3
        wall.addComponent<eng::BoxCollider>().setSize({1.0f, 4.0f, 4.0f});
    }
    s.frame();
    const Drawing d = draw(path, physics);
    EXPECT_EQ(d.spheres, 4u);
    EXPECT_EQ(d.red, (std::vector<bool>{false, false, true})) << "three lines, none back to the first";
}

TEST(Waypoint_Union, OneWaypointDrawsASphereAndNoLineAndAHiddenPathNothing) {
    test::CrowdScene s;
    eng::PhysicsWorld physics(s.engine);
    game::Waypoint_Union& single = s.path({0}, "Single");
    const Drawing one = draw(single, physics);
    EXPECT_EQ(one.spheres, 1u);
    EXPECT_TRUE(one.red.empty());

    game::Waypoint_Union& hidden = s.path({0, 0, 0}, "Hidden");
    hidden.drawWaypoints = false;
    eng::GameObject& extra = s.scene.createObject("Late", &hidden.transform());
    extra.addComponent<game::Waypoint_Node>();
    const Drawing none = draw(hidden, physics);
    EXPECT_EQ(none.spheres, 0u);
    EXPECT_EQ(hidden.WayPointsList.size(), 3u) << "not rebuilt either";

    // A child without a node leaves a gap: no sphere and no line on either side of it.
    game::Waypoint_Union& gap = s.path({0, -1, 0, 0}, "Gap");
    const Drawing gapped = draw(gap, physics);
    EXPECT_EQ(gapped.spheres, 3u);
    EXPECT_EQ(gapped.red.size(), 1u);
}

TEST(Waypoint_Union, DrawsOnlyWhileTheInspectorWantsIt) {
    test::CrowdScene s;
    eng::DebugShapes shapes;
    s.scene.services().provide(&shapes);
    s.path({0, 0});
    s.frame();
    EXPECT_TRUE(shapes.spheres().empty());
    shapes.setWanted(true);
    s.frame();
    EXPECT_EQ(shapes.spheres().size(), 2u);
    EXPECT_EQ(shapes.lines().size(), 1u);
    s.scene.services().withdraw(&shapes);
}

} // namespace
