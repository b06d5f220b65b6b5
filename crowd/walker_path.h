// How a walker picks its next waypoint, apart from the walker so the orders can be tested as tables.
// Tested by tests/crowd/walker_ai_test.cpp (the next-index table, paths without a usable waypoint, a waypoint
// removed on the way) and tests/crowd/waypoint_test.cpp (WaypointAt on an empty entry and past the end).
#pragma once

#include "crowd/waypoint.h"

#include <glm/vec3.hpp>

#include <optional>

namespace game {

// The index after `w` on a path of `total` entries: looped, or back and forth with `direction`
// (+1 or -1, turned at the ends). A path of one entry keeps that entry in both modes, where the
// back-and-forth rule would step to 1, past the end.
int NextWaypointIndex(int w, int total, bool loop, int& direction);

// The node of entry i, or null when the entry is empty, its node is gone or i is out of range.
Waypoint_Node* WaypointAt(const Waypoint_Union& path, int i);

// The first entry from `i` on (i itself, then the ones NextWaypointIndex gives) that holds a node;
// nullopt when none does. Counts the empty entries it passed in `skipped`. Once it has skipped, it
// also passes over `reached` (the waypoint the walker stands at) unless that is the only one left,
// so a back-and-forth walk that turns at an empty end does not head for where it already is.
std::optional<int> UsableWaypointFrom(const Waypoint_Union& path, int i, bool loop, int& direction,
                                      int& skipped, int reached = -1);

} // namespace game
