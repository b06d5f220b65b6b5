#include "crowd/waypoint.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"

#include <algorithm>

namespace game {

namespace {

// The first node on the child itself or among its active descendants.
Waypoint_Node* findNode(eng::Transform& t) {
    if (auto* node = t.gameObject().getComponent<Waypoint_Node>())
        return node;
    for (eng::Transform* c : t.children())
        if (c->gameObject().activeInHierarchy())
            if (Waypoint_Node* node = findNode(*c))
                return node;
    return nullptr;
}

} // namespace

void Waypoint_Node::onStart() {
    t_Waypoint_Node = &transform();
}

void Waypoint_Union::onStart() {
    RebuildList();
}

void Waypoint_Union::RebuildList() {
    t_CurentTransform = &transform();
    WayPointsList.clear();
    for (std::size_t i = 0; i < t_CurentTransform->childCount(); ++i) {
        Waypoint_Node* node = findNode(*t_CurentTransform->child(i));
        if (node && !node->t_Waypoint_Node)
            node->t_Waypoint_Node = &node->transform();
        if (!node && !b_EmptyReported) {
            eng::log::warn("waypoints: path '{}' child {} '{}' carries no Waypoint_Node; walkers skip it",
                           gameObject().name(), i, t_CurentTransform->child(i)->gameObject().name());
            b_EmptyReported = true;
        }
        WayPointsList.emplace_back(node);
    }
}

int Waypoint_Union::usableCount() const {
    return static_cast<int>(std::count_if(WayPointsList.begin(), WayPointsList.end(),
                                          [](const eng::Handle<Waypoint_Node>& n) { return bool(n); }));
}

} // namespace game
