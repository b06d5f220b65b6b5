/*
 * Works out waypoint order from its arguments alone: a step rule, a lookup that rejects unusable
 * entries, and a search that joins the two. The direction and the skip count belong to the caller
 * and are updated by reference.
 */
#include "crowd/walker_path.h"

namespace game {

int NextWaypointIndex(int w, int total, bool loop, int& direction) {
    if (total <= 1)
        return 0;
    if (loop) {
        const int n = w + 1;
        return n > total - 1 ? 0 : n;
    }
    int n = w + direction;
    if (n > total - 1) {
        direction = -1;
        // Steps back from one past the end to the entry before the last: with 4 entries, 4 becomes
        // 2.
        n -= 2;
    }
    if (n < 0) {
        direction = 1;
        n = 1;
    }
    return n;
}

Waypoint_Node* WaypointAt(const Waypoint_Union& path, int i) {
    if (i < 0 || i >= static_cast<int>(path.WayPointsList.size()))
        return nullptr;
    Waypoint_Node* node = path.WayPointsList[static_cast<std::size_t>(i)].get();
    return node && !node->isDestroying() && node->t_Waypoint_Node ? node : nullptr;
}

std::optional<int> UsableWaypointFrom(const Waypoint_Union& path, int i, bool loop, int& direction,
                                      int& skipped, int reached) {
    const int total = static_cast<int>(path.WayPointsList.size());
    // A back-and-forth walk visits every entry within two passes.
    for (int tries = 0; tries <= 2 * total; ++tries) {
        // With entries 0 and 1 filled, 2 empty and the walker at 1, the search skips 2, turns,
        // passes over 1 and returns 0.
        if (WaypointAt(path, i) && !(skipped > 0 && i == reached))
            return i;
        if (!WaypointAt(path, i))
            ++skipped;
        i = NextWaypointIndex(i, total, loop, direction);
    }
    if (WaypointAt(path, reached))
        return reached;
    return std::nullopt;
}

} // namespace game
