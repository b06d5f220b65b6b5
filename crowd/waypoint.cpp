/*
 * Builds a path's waypoint list from the children of its object and draws it for debugging.
 * RebuildList runs at start and again before each drawing, and stores one entry per child, so an
 * index means the same child in both. The late update draws only when a DebugShapes service exists
 * and wants shapes.
 */
#include "crowd/waypoint.h"

#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/debug_shapes.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace game {

namespace {

// The first node on the child itself or among its active descendants.
Waypoint_Node* findNode(eng::Transform& t) {
    if (auto* node = t.gameObject().getComponent<Waypoint_Node>())
        return node;
    // Depth first in child order, skipping inactive branches; t itself is taken even when
    // inactive, since only its descendants are tested.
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
        // Filled here because a rebuild can come before the node's own onStart; a transform
        // already set is left alone.
        if (node && !node->t_Waypoint_Node)
            node->t_Waypoint_Node = &node->transform();
        if (!node && !b_EmptyReported) {
            eng::log::warn("waypoints: path '{}' child {} '{}' carries no Waypoint_Node; walkers skip it",
                           gameObject().name(), i, t_CurentTransform->child(i)->gameObject().name());
            b_EmptyReported = true;
        }
        // An empty entry is stored too: dropping it would shift every later index off its child.
        WayPointsList.emplace_back(node);
    }
}

void Waypoint_Union::onLateUpdate() {
    eng::DebugShapes* shapes = scene().services().find<eng::DebugShapes>();
    if (shapes && shapes->wanted())
        DrawWaypoints(*shapes, scene().services().find<eng::PhysicsWorld>());
}

void Waypoint_Union::DrawWaypoints(eng::DebugShapes& shapes, eng::PhysicsWorld* physics) {
    if (!drawWaypoints)
        return;
    RebuildList();
    for (auto& entry : WayPointsList)
        if (Waypoint_Node* node = entry.get())
            node->t_Waypoint_Node = &node->transform();
    constexpr glm::vec4 kGreen{0.2f, 0.9f, 0.3f, 1.0f}, kRed{0.95f, 0.15f, 0.1f, 1.0f};
    const std::size_t n = WayPointsList.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Waypoint_Node* node = WayPointsList[i].get();
        if (!node)
            continue;
        const glm::vec3 at = node->t_Waypoint_Node->position();
        shapes.sphere(at, 0.3f, kGreen);
        // An empty entry breaks the line: for node, empty, node, two spheres and no line are
        // drawn.
        const Waypoint_Node* next = i + 1 < n ? WayPointsList[i + 1].get() : nullptr;
        if (!next || n < 2)
            continue;
        const glm::vec3 to = next->t_Waypoint_Node->position();
        const bool blocked = physics && physics->lineCast(at, to).has_value();
        shapes.line(at, to, blocked ? kRed : kGreen);
    }
}

// Can be below the list's size: three children of which one has no node give 2.
int Waypoint_Union::usableCount() const {
    return static_cast<int>(std::count_if(WayPointsList.begin(), WayPointsList.end(),
                                          [](const eng::Handle<Waypoint_Node>& n) { return bool(n); }));
}

} // namespace game
