// Waypoint paths beside the track: a path object carries a Waypoint_Union, its children are the
// waypoints, each with a Waypoint_Node, in the order of the children. Walkers read the list.
#pragma once

#include "core/level_enums.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

#include <cstdint>
#include <vector>

namespace eng {
class DebugShapes;
class PhysicsWorld;
} // namespace eng

namespace game {

class Waypoint_Node : public eng::Component {
public:
    enum_WayPointType en_WayPointType = enum_WayPointType::WAIPOINT_DEFAULT;
    // Where the waypoint is; the builder sets it, and the start sets it again to the node's own.
    eng::Transform* t_Waypoint_Node = nullptr;

    void onStart() override;
    eng::Transform* getCurentTransform() { return &transform(); }
};

class Waypoint_Union : public eng::Component {
public:
    bool drawWaypoints = true; // drawn by the inspector's path view
    // Entry i is the node of child i, or empty when that child carries none.
    std::vector<eng::Handle<Waypoint_Node>> WayPointsList;

    void onStart() override;
    // The path's drawing in the inspector, while it is wanted.
    void onLateUpdate() override;
    // Rebuilds the list from the children; the builder calls it so walkers find it built whatever the
    // order of the start-ups. A child without a node is reported once per path.
    void RebuildList();

    // The number of entries whose node is still there.
    int usableCount() const;

    // Unless drawWaypoints is clear: rebuilds the list (and each node's transform), then a green
    // sphere of 0.3 at every waypoint and a line to the next one, red where a physics ray between
    // them hits a collider (green without a physics world); no line back from the last.
    void DrawWaypoints(eng::DebugShapes& shapes, eng::PhysicsWorld* physics);

private:
    eng::Transform* t_CurentTransform = nullptr;
    bool b_EmptyReported = false;
};

} // namespace game
