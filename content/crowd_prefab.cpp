#include "content/crowd_prefab.h"

#include "content/obstacle_prefabs.h"
#include "content/primitives.h"
#include "crowd/npc_ai.h"
#include "crowd/npc_enemy_manager.h"
#include "crowd/player_ai.h"
#include "crowd/player_manager.h"
#include "crowd/pose_distance.h"
#include "crowd/waypoint.h"
#include "platform/anim/animation.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace content {

namespace {

// ---- the figure's pose and clips --------------------------------------------------------------------

glm::quat rotX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
glm::quat rotY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
glm::quat rotZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

// Arms hang a little away from the body; +z about an arm's joint lifts the right arm outward.
constexpr float kArmRest = 6.0f;

// Every joint of the figure at one moment. Every clip keys every joint, so a clip never leaves a limb
// where the one before put it.
struct Pose {
    glm::vec3 hips{0.0f, kSpectatorHipHeight, 0.0f};
    glm::quat hipsTurn{1, 0, 0, 0};
    glm::quat torso{1, 0, 0, 0};
    glm::quat head{1, 0, 0, 0};
    glm::quat armL = rotZ(-kArmRest);
    glm::quat armR = rotZ(kArmRest);
    glm::quat legL{1, 0, 0, 0};
    glm::quat legR{1, 0, 0, 0};
};

void key(eng::AnimationClip& clip, float t, const Pose& p) {
    clip.position("Hips", t, p.hips).rotation("Hips", t, p.hipsTurn);
    clip.rotation("Hips/Torso", t, p.torso).rotation("Hips/Torso/Head", t, p.head);
    clip.rotation("Hips/Torso/ArmL", t, p.armL).rotation("Hips/Torso/ArmR", t, p.armR);
    clip.rotation("Hips/LegL", t, p.legL).rotation("Hips/LegR", t, p.legR);
}

std::shared_ptr<const eng::AnimationClip> shiftWeight() {
    auto clip = std::make_shared<eng::AnimationClip>(kClipIdleShift, eng::WrapMode::Loop);
    const Pose rest;
    key(*clip, 0.0f, rest);
    for (const auto& [t, side] : {std::pair{0.75f, 1.0f}, std::pair{2.25f, -1.0f}}) {
        Pose p;
        p.hips.x = 0.05f * side;
        p.hipsTurn = rotZ(3.0f * side);
        p.torso = rotZ(-4.5f * side);
        p.head = rotZ(2.0f * side);
        key(*clip, t, p);
    }
    key(*clip, 1.5f, rest);
    key(*clip, 3.0f, rest);
    return clip;
}

std::shared_ptr<const eng::AnimationClip> lookAround() {
    auto clip = std::make_shared<eng::AnimationClip>(kClipIdleLook, eng::WrapMode::Loop);
    const Pose rest;
    key(*clip, 0.0f, rest);
    for (const auto& [t, yaw] :
         {std::pair{1.0f, 55.0f}, std::pair{1.6f, 55.0f}, std::pair{2.5f, -45.0f}, std::pair{3.2f, -45.0f}}) {
        Pose p;
        p.head = rotY(yaw) * rotX(yaw > 0 ? -6.0f : 4.0f);
        p.torso = rotY(0.2f * yaw);
        key(*clip, t, p);
    }
    key(*clip, 4.0f, rest);
    return clip;
}

std::shared_ptr<const eng::AnimationClip> stretch() {
    auto clip = std::make_shared<eng::AnimationClip>(kClipIdleStretch, eng::WrapMode::Loop);
    const Pose rest;
    Pose up;
    up.armL = rotZ(-168.0f);
    up.armR = rotZ(168.0f);
    up.torso = rotX(-9.0f); // leans back
    up.head = rotX(-12.0f);
    up.hips.y += 0.03f; // on tiptoe
    key(*clip, 0.0f, rest);
    key(*clip, 1.0f, up);
    key(*clip, 2.2f, up);
    key(*clip, 3.5f, rest);
    return clip;
}

std::shared_ptr<const eng::AnimationClip> clap() {
    auto clip = std::make_shared<eng::AnimationClip>(kClipIdleClap, eng::WrapMode::Loop);
    const Pose rest;
    // Arms held forward, swung in about the shoulders until the hands meet.
    const auto arms = [](float spread) {
        Pose p;
        p.armL = rotY(-spread) * rotX(-72.0f);
        p.armR = rotY(spread) * rotX(-72.0f);
        p.head = rotX(5.0f);
        return p;
    };
    const Pose open = arms(14.0f), shut = arms(-22.0f);
    key(*clip, 0.0f, rest);
    float t = 0.3f;
    for (int i = 0; i < 4; ++i, t += 0.4f) {
        key(*clip, t, open);
        key(*clip, t + 0.2f, shut);
    }
    key(*clip, t, open);
    key(*clip, t + 0.4f, rest);
    return clip;
}

std::shared_ptr<const eng::AnimationClip> wave() {
    auto clip = std::make_shared<eng::AnimationClip>(kClipHiWave, eng::WrapMode::Loop);
    const Pose rest;
    key(*clip, 0.0f, rest);
    float t = 0.35f;
    for (int i = 0; i < 7; ++i, t += 0.25f) {
        Pose p;
        p.armR = rotZ(i % 2 ? 122.0f : 155.0f);
        p.head = rotZ(-6.0f);
        p.torso = rotZ(-3.0f);
        key(*clip, t, p);
    }
    key(*clip, t + 0.3f, rest);
    return clip;
}

std::shared_ptr<const eng::AnimationClip> cheer() {
    auto clip = std::make_shared<eng::AnimationClip>(kClipHiCheer, eng::WrapMode::Loop);
    const Pose rest;
    const auto pose = [](float height, float arms) {
        Pose p;
        p.hips.y = height;
        p.armL = rotZ(-arms);
        p.armR = rotZ(arms);
        p.head = rotX(-10.0f);
        return p;
    };
    key(*clip, 0.0f, rest);
    key(*clip, 0.25f, pose(kSpectatorHipHeight - 0.06f, 60.0f)); // gathering
    key(*clip, 0.5f, pose(kSpectatorHipHeight + 0.35f, 165.0f)); // up, arms high
    key(*clip, 0.75f, pose(kSpectatorHipHeight, 160.0f));
    key(*clip, 0.95f, pose(kSpectatorHipHeight - 0.05f, 150.0f));
    key(*clip, 1.2f, pose(kSpectatorHipHeight + 0.3f, 168.0f));
    key(*clip, 1.45f, pose(kSpectatorHipHeight, 160.0f));
    key(*clip, 1.8f, rest);
    return clip;
}

// Each leg swings evenly between kSpectatorStepDegrees forward and back; the foot on the ground
// sweeps 2 L sin(angle) backward in half a cycle, so a cycle of 4 L sin(angle) / v keeps it still
// under a figure walking at v.
std::shared_ptr<const eng::AnimationClip> walk() {
    auto clip = std::make_shared<eng::AnimationClip>(kClipWalk, eng::WrapMode::Loop);
    const float step = kSpectatorStepDegrees;
    const float cycle = 4.0f * kSpectatorHipHeight * std::sin(glm::radians(step)) / kSpectatorWalkSpeed;
    const auto stride = [&](float side) {
        Pose p;
        p.hips.y = kSpectatorHipHeight * std::cos(glm::radians(step)); // lowest with the legs apart
        p.legL = rotX(-step * side);                                   // negative swings the foot forward
        p.legR = rotX(step * side);
        p.armL = rotX(18.0f * side) * rotZ(-kArmRest);
        p.armR = rotX(-18.0f * side) * rotZ(kArmRest);
        p.torso = rotX(4.0f) * rotY(-4.0f * side);
        p.hipsTurn = rotY(5.0f * side);
        return p;
    };
    Pose passing; // legs together under the hips
    passing.torso = rotX(4.0f);
    key(*clip, 0.0f, stride(1.0f));
    key(*clip, 0.25f * cycle, passing);
    key(*clip, 0.5f * cycle, stride(-1.0f));
    key(*clip, 0.75f * cycle, passing);
    key(*clip, cycle, stride(1.0f));
    return clip;
}

// ---- the figure -----------------------------------------------------------------------------------

struct Look {
    glm::vec4 shirt, trousers, skin, hair;
};

const Look& lookOf(int index) {
    static const std::array<Look, 8> looks{{
        {{0.85f, 0.20f, 0.18f, 1},
         {0.20f, 0.22f, 0.35f, 1},
         {0.93f, 0.76f, 0.62f, 1},
         {0.30f, 0.20f, 0.12f, 1}},
        {{0.18f, 0.45f, 0.85f, 1},
         {0.25f, 0.25f, 0.27f, 1},
         {0.62f, 0.44f, 0.30f, 1},
         {0.08f, 0.07f, 0.06f, 1}},
        {{0.95f, 0.78f, 0.15f, 1},
         {0.30f, 0.35f, 0.55f, 1},
         {0.98f, 0.84f, 0.72f, 1},
         {0.85f, 0.65f, 0.30f, 1}},
        {{0.20f, 0.65f, 0.35f, 1},
         {0.40f, 0.30f, 0.22f, 1},
         {0.45f, 0.30f, 0.20f, 1},
         {0.12f, 0.10f, 0.08f, 1}},
        {{0.90f, 0.45f, 0.70f, 1},
         {0.15f, 0.15f, 0.18f, 1},
         {0.90f, 0.72f, 0.58f, 1},
         {0.55f, 0.25f, 0.10f, 1}},
        {{0.95f, 0.95f, 0.95f, 1},
         {0.22f, 0.40f, 0.65f, 1},
         {0.75f, 0.55f, 0.40f, 1},
         {0.20f, 0.15f, 0.10f, 1}},
        {{0.55f, 0.25f, 0.75f, 1},
         {0.35f, 0.33f, 0.30f, 1},
         {0.96f, 0.80f, 0.68f, 1},
         {0.65f, 0.60f, 0.55f, 1}},
        {{0.95f, 0.50f, 0.12f, 1},
         {0.18f, 0.20f, 0.25f, 1},
         {0.55f, 0.38f, 0.26f, 1},
         {0.05f, 0.05f, 0.05f, 1}},
    }};
    return looks[static_cast<std::size_t>(index) % looks.size()];
}

eng::Transform& joint(eng::Scene& scene, const char* name, eng::Transform& parent, const glm::vec3& at) {
    eng::GameObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o.transform();
}

void part(eng::Scene& scene, eng::Transform& parent, eng::PrimitiveType type, const glm::vec3& at,
          const glm::vec3& size, const glm::vec4& color) {
    eng::MeshRenderer& m = primitive(scene, "Look", type, at, color, &parent);
    m.transform().setLocalScale(size);
}

// Joints under `figure`: Hips (the root of the pose), its legs and torso, the torso's head and arms.
// Limbs hang from their joints, so a joint's turn swings the limb about the hip or shoulder.
void buildFigure(eng::Scene& scene, eng::Transform& figure, const Look& look) {
    using P = eng::PrimitiveType;
    eng::Transform& hips = joint(scene, "Hips", figure, {0.0f, kSpectatorHipHeight, 0.0f});
    part(scene, hips, P::Box, {0.0f, 0.0f, 0.0f}, {0.38f, 0.16f, 0.22f}, look.trousers);
    for (const auto& [name, side] : {std::pair{"LegL", -1.0f}, std::pair{"LegR", 1.0f}}) {
        eng::Transform& leg = joint(scene, name, hips, {0.1f * side, 0.0f, 0.0f});
        part(scene, leg, P::Capsule, {0.0f, -0.45f, 0.0f}, {0.15f, 0.43f, 0.15f}, look.trousers);
        part(scene, leg, P::Box, {0.0f, -kSpectatorHipHeight + 0.05f, 0.05f}, {0.13f, 0.1f, 0.26f},
             {0.12f, 0.1f, 0.1f, 1.0f});
    }
    eng::Transform& torso = joint(scene, "Torso", hips, {0.0f, 0.05f, 0.0f});
    part(scene, torso, P::Box, {0.0f, 0.3f, 0.0f}, {0.42f, 0.58f, 0.24f}, look.shirt);
    eng::Transform& head = joint(scene, "Head", torso, {0.0f, 0.62f, 0.0f});
    part(scene, head, P::Capsule, {0.0f, 0.04f, 0.0f}, {0.1f, 0.06f, 0.1f}, look.skin); // neck
    part(scene, head, P::Sphere, {0.0f, 0.17f, 0.0f}, {0.27f, 0.3f, 0.27f}, look.skin);
    part(scene, head, P::Sphere, {0.0f, 0.25f, -0.02f}, {0.29f, 0.17f, 0.29f}, look.hair);
    for (const auto& [name, side] : {std::pair{"ArmL", -1.0f}, std::pair{"ArmR", 1.0f}}) {
        eng::Transform& arm = joint(scene, name, torso, {0.27f * side, 0.54f, 0.0f});
        part(scene, arm, P::Capsule, {0.0f, -0.28f, 0.0f}, {0.11f, 0.28f, 0.11f}, look.shirt);
        part(scene, arm, P::Sphere, {0.0f, -0.6f, 0.0f}, {0.11f, 0.11f, 0.11f}, look.skin);
    }
}

game::CrowdAnimationSet record(const char* clip, float speed = 1.0f, bool use = false) {
    return {clip, speed, use};
}

} // namespace

SpectatorClips makeSpectatorClips() {
    return {shiftWeight(), lookAround(), stretch(), clap(), wave(), cheer(), walk()};
}

eng::GameObject& buildSpectator(eng::Scene& scene, const SpectatorClips& clips, const glm::vec3& at,
                                const SpectatorSettings& settings, eng::GameObject* path) {
    eng::Scene::BuildBatch batch(scene);
    eng::GameObject& root = scene.createObject("Spectator");
    root.transform().setPosition(at);
    // Facing the track from either side.
    root.transform().setRotation(rotY(at.x > 0.0f ? -90.0f : 90.0f));
    auto& agent = root.addComponent<eng::NavAgent>();
    agent.setRadius(kSpectatorRadius);
    agent.setHeight(1.8f);
    agent.setSpeed(settings.walkSpeed);
    agent.setStoppingDistance(0.3f);
    agent.angularSpeed = 240.0f;

    eng::GameObject& figure = scene.createObject("Figure", &root.transform());
    buildFigure(scene, figure.transform(), lookOf(settings.look));
    auto& anim = figure.addComponent<eng::Animation>();
    for (const auto& clip : {clips.idleShift, clips.idleLook, clips.idleStretch, clips.idleClap, clips.hiWave,
                             clips.hiCheer, clips.walk})
        anim.addClip(clip);
    // Until its walker asks for something, each figure idles on its own, out of step with its
    // neighbours.
    const std::array<const char*, 4> idles{kClipIdleShift, kClipIdleLook, kClipIdleStretch, kClipIdleClap};
    const char* own = idles[static_cast<std::size_t>(settings.look) % idles.size()];
    anim.setDefaultClip(own);
    anim.play(own);
    anim.state(own)->setTime(0.37f * static_cast<float>(settings.look));
    if (settings.viewer) {
        auto& distance = figure.addComponent<game::PoseByDistance>();
        distance.viewer = settings.viewer;
        distance.checkPhase = settings.look;
    }

    const float walkRate = settings.walkSpeed / kSpectatorWalkSpeed;
    auto* union_ = path ? path->getComponent<game::Waypoint_Union>() : nullptr;
    if (settings.kind == LevelWalkerKind::Npc) {
        auto& set = figure.addComponent<game::Npc_EnemyManager>();
        set.idle_00 = record(kClipIdleShift);
        set.idle_01 = record(kClipIdleLook);
        set.idle_02 = record(kClipIdleStretch);
        set.idle_03 = record(kClipIdleClap);
        set.hi_01 = record(kClipHiWave);
        set.hi_02 = record(kClipHiCheer);
        set.walk_01 = record(kClipWalk, walkRate, true);
        auto& ai = root.addComponent<game::Npc_AI>();
        ai.m_EnemyManager = &set;
        ai.m_NavAgent = &agent;
        ai.bUseWait = settings.wait;
        ai.m_Waypoint_Union = union_;
        ai.bLoopWayPoint = settings.loop;
        ai.iFirstWaypoint = settings.firstWaypoint;
        ai.fWalkSpeed = settings.walkSpeed;
        ai.fRunSpeed = 2.0f * settings.walkSpeed;
        set.m_Npc_AI = &ai;
    } else {
        auto& set = figure.addComponent<game::Player_Manager>();
        set.idle_00 = record(own);
        set.hi_01 = record(settings.look % 2 ? kClipHiCheer : kClipHiWave);
        set.walk_01 = record(kClipWalk, walkRate, true);
        set.run_01 = record(kClipWalk, 2.0f * walkRate, true);
        set.fire_01 = record(kClipHiCheer);
        auto& ai = root.addComponent<game::Player_AI>();
        ai.m_Player_Manager = &set;
        ai.m_NavAgent = &agent;
        ai.bUseWait = settings.wait;
        ai.m_Waypoint_Union = union_;
        ai.iFirstWaypoint = settings.firstWaypoint;
        ai.fWalkSpeed = settings.walkSpeed;
        ai.fRunSpeed = 2.0f * settings.walkSpeed;
        set.m_Player_AI = &ai;
    }
    return root;
}

eng::GameObject& buildWaypointPath(eng::Scene& scene, const LevelSpectators& group, int index) {
    eng::Scene::BuildBatch batch(scene);
    eng::GameObject& root = scene.createObject("SpectatorPath" + std::to_string(index));
    auto& path = root.addComponent<game::Waypoint_Union>();
    for (std::size_t i = 0; i < group.path.size(); ++i) {
        eng::GameObject& point = scene.createObject("Waypoint" + std::to_string(i), &root.transform());
        point.transform().setPosition(group.path[i].position);
        auto& node = point.addComponent<game::Waypoint_Node>();
        node.en_WayPointType = static_cast<game::enum_WayPointType>(group.path[i].kind);
        node.t_Waypoint_Node = &point.transform();
    }
    // Built now, as a saved scene would hold it, so walkers starting before the path find it.
    path.RebuildList();
    return root;
}

eng::NavWorld& buildLevelNavigation(eng::Scene& scene, const LevelData& data, float beginZ, float endZ) {
    eng::Scene::BuildBatch batch(scene);
    auto& world = scene.createObject("Navigation").addComponent<eng::NavWorld>();
    world.settings.agentRadius = kSpectatorRadius;
    // Metre cells and row-swept regions keep the build of a long level's two verges well under the
    // scene load's budget (bench_crowd measures it). The erosion's one cell still keeps a walker
    // farther than its radius from walls and objects.
    world.settings.cellSize = 1.0f;
    world.settings.monotoneRegions = true;
    // The ground is level, so the ledge pass would only trim a rim the erosion trims too.
    world.settings.filterLedges = false;
    // The grass either side of the track; the track itself is not walkable, so no walker wanders
    // into the vehicle's way. The verge spans whole cells from its outer edge, so the mesh ends one
    // cell, a metre, inside the grass's track-side edge on both sides.
    const float cell = world.settings.cellSize;
    const float inner = 0.5f * data.trackWidth + 0.5f;
    const float outer = inner + cell * std::ceil((kSpectatorVerge + 0.5f) / cell);
    world.input.addGround(inner, outer, beginZ, endZ);
    world.input.addGround(-outer, -inner, beginZ, endZ);
    for (const LevelWall& wall : data.walls) {
        const float half = 0.5f * static_cast<float>(wall.columns) * kBrickLength + 0.5f;
        world.input.addObstacle({wall.x - half, 0.0f, wall.z - 1.0f},
                                {wall.x + half, static_cast<float>(wall.rows) * kBrickHeight, wall.z + 1.0f});
    }
    for (const LevelObject& object : data.objects)
        world.input.addObstacle(object.position + glm::vec3(-1.0f, -0.5f, -1.0f),
                                object.position + glm::vec3(1.0f, 2.0f, 1.0f));
    return world;
}

void buildSpectators(eng::Scene& scene, const LevelData& data, float beginZ, float endZ,
                     eng::GameObject* viewer) {
    if (data.spectators.empty())
        return;
    eng::Scene::BuildBatch batch(scene);
    // Walkers keep near their paths; the mesh reaches well past the farthest waypoints.
    constexpr float kMargin = 25.0f;
    float from = endZ, to = beginZ;
    for (const LevelSpectators& group : data.spectators) {
        for (const LevelWaypoint& w : group.path) {
            from = std::min(from, w.position.z - kMargin);
            to = std::max(to, w.position.z + kMargin);
        }
    }
    eng::NavWorld& navigation = buildLevelNavigation(scene, data, std::max(from, beginZ), std::min(to, endZ));
    // A crowd as large as the level's: the crowd's update walks every one of its places each step.
    int walkers = 0;
    for (const LevelSpectators& group : data.spectators)
        walkers += group.count;
    navigation.settings.maxAgents = std::max(walkers, 1);
    const SpectatorClips clips = makeSpectatorClips();
    int look = 0;
    for (std::size_t g = 0; g < data.spectators.size(); ++g) {
        const LevelSpectators& group = data.spectators[g];
        eng::GameObject& path = buildWaypointPath(scene, group, static_cast<int>(g));
        const glm::vec3 first = group.path[static_cast<std::size_t>(group.firstWaypoint)].position;
        const float away = first.x > 0.0f ? 1.0f : -1.0f;
        for (int k = 0; k < group.count; ++k, ++look) {
            SpectatorSettings settings;
            settings.kind = group.walker;
            settings.look = look;
            settings.wait = group.wait;
            settings.loop = group.loop;
            settings.firstWaypoint = group.firstWaypoint;
            settings.viewer = viewer;
            settings.walkSpeed = 1.3f + 0.1f * static_cast<float>(look % 3); // not all in step
            // Two deep, in a row along the track.
            const glm::vec3 at =
                first + glm::vec3(away * 1.0f * static_cast<float>(k % 2), 0.0f,
                                  1.1f * (static_cast<float>(k / 2) - 0.25f * (group.count - 1)));
            buildSpectator(scene, clips, at, settings, &path);
        }
    }
}

} // namespace content
