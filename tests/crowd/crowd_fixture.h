// A small crowd scene for the walker tests: paths of waypoints, walkers with an agent (on a navigation
// mesh only when one is asked for) and a figure whose clips are one second long, so normalised times
// are exact.
#pragma once

#include "crowd/npc_ai.h"
#include "crowd/npc_enemy_manager.h"
#include "crowd/player_ai.h"
#include "crowd/player_manager.h"
#include "crowd/waypoint.h"
#include "platform/anim/animation.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/scene.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

inline std::shared_ptr<eng::AnimationClip> secondClip(const std::string& name) {
    auto clip = std::make_shared<eng::AnimationClip>(name, eng::WrapMode::Loop);
    clip->position("", 0.0f, glm::vec3(0.0f)).position("", 1.0f, glm::vec3(0.0f));
    return clip;
}

inline const std::vector<std::string>& crowdClipNames() {
    static const std::vector<std::string> names{"idle_00", "idle_01", "idle_02", "idle_03",
                                                "hi_01",   "hi_02",   "walk_01"};
    return names;
}

template <typename Set> void nameRecords(Set& set) {
    set.idle_00.s_AnimationName = "idle_00";
    set.hi_01.s_AnimationName = "hi_01";
    set.walk_01.s_AnimationName = "walk_01";
    set.walk_01.bUseCurentAnimation = true;
}

struct CrowdScene {
    eng::Engine engine{7};
    eng::Scene& scene = engine.scene();

    // A path whose waypoints lie 10 m apart along x, of the given kinds; a kind of -1 makes a child
    // that carries no node.
    game::Waypoint_Union& path(const std::vector<int>& kinds, const char* name = "Path") {
        eng::Scene::BuildBatch batch(scene);
        eng::GameObject& root = scene.createObject(name);
        auto& path = root.addComponent<game::Waypoint_Union>();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            eng::GameObject& child = scene.createObject("Point" + std::to_string(i), &root.transform());
            child.transform().setLocalPosition({10.0f * static_cast<float>(i), 0.0f, 5.0f});
            if (kinds[i] >= 0)
                child.addComponent<game::Waypoint_Node>().en_WayPointType =
                    static_cast<game::enum_WayPointType>(kinds[i]);
        }
        path.RebuildList();
        return path;
    }

    eng::GameObject& walkerObject(const char* name) {
        eng::GameObject& o = scene.createObject(name);
        auto& agent = o.addComponent<eng::NavAgent>();
        agent.setRadius(0.5f);
        agent.setStoppingDistance(0.5f);
        return o;
    }

    eng::Animation& figure(eng::GameObject& walker) {
        eng::GameObject& figure = scene.createObject("Figure", &walker.transform());
        auto& anim = figure.addComponent<eng::Animation>();
        for (const std::string& name : crowdClipNames())
            anim.addClip(secondClip(name));
        return anim;
    }

    // An Npc_AI walker with its animation set; `path` may be null.
    game::Npc_AI& npc(game::Waypoint_Union* path, bool loop = true, int first = 0, const char* name = "Npc") {
        eng::Scene::BuildBatch batch(scene);
        eng::GameObject& o = walkerObject(name);
        auto& ai = o.addComponent<game::Npc_AI>();
        ai.m_Waypoint_Union = path;
        ai.bLoopWayPoint = loop;
        ai.iFirstWaypoint = first;
        auto& set = figure(o).gameObject().addComponent<game::Npc_EnemyManager>();
        nameRecords(set);
        set.idle_01.s_AnimationName = "idle_01";
        set.idle_02.s_AnimationName = "idle_02";
        set.idle_03.s_AnimationName = "idle_03";
        set.hi_02.s_AnimationName = "hi_02";
        return ai;
    }

    game::Player_AI& player(game::Waypoint_Union* path, int first = 0, const char* name = "Player") {
        eng::Scene::BuildBatch batch(scene);
        eng::GameObject& o = walkerObject(name);
        auto& ai = o.addComponent<game::Player_AI>();
        ai.m_Waypoint_Union = path;
        ai.iFirstWaypoint = first;
        nameRecords(figure(o).gameObject().addComponent<game::Player_Manager>());
        return ai;
    }

    void frame(double seconds = 0.02) { engine.runFrame(seconds); }
};

} // namespace test
