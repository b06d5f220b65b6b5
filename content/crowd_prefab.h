// The spectators beside the track: a jointed figure of primitives, its keyframed clips (four idles,
// two greetings and a walk), the walker prefab of either kind, and the groups a level file places on
// their waypoint paths, with the navigation mesh they walk on.
#pragma once

#include "content/level_data.h"

#include "platform/anim/animation_clip.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <memory>
#include <string>

namespace eng {
class NavWorld;
}

namespace content {

// The figure's measures and the walk the clips are made for.
inline constexpr float kSpectatorHipHeight = 0.95f;   // the leg's length, hip joint to sole
inline constexpr float kSpectatorWalkSpeed = 1.4f;    // metres per second at clip speed 1
inline constexpr float kSpectatorStepDegrees = 24.0f; // each leg's swing either side of straight down
inline constexpr float kSpectatorRadius = 0.35f;

// Clip names, as the animation sets' records name them.
inline constexpr const char* kClipIdleShift = "idle_shift";
inline constexpr const char* kClipIdleLook = "idle_look";
inline constexpr const char* kClipIdleStretch = "idle_stretch";
inline constexpr const char* kClipIdleClap = "idle_clap";
inline constexpr const char* kClipHiWave = "hi_wave";
inline constexpr const char* kClipHiCheer = "hi_cheer";
inline constexpr const char* kClipWalk = "walk";

// The clips every figure of a scene shares.
struct SpectatorClips {
    std::shared_ptr<const eng::AnimationClip> idleShift, idleLook, idleStretch, idleClap;
    std::shared_ptr<const eng::AnimationClip> hiWave, hiCheer, walk;
};
SpectatorClips makeSpectatorClips();

struct SpectatorSettings {
    LevelWalkerKind kind = LevelWalkerKind::Npc;
    int look = 0;           // picks the clothes' colours
    float walkSpeed = 1.4f; // the walker's fWalkSpeed; the walk clip runs to match it
    bool wait = false;
    bool loop = true;
    int firstWaypoint = 0;
    eng::GameObject* viewer = nullptr; // the camera; the figure is posed less often far from it
};

// A walker standing at `at`: navigation agent, walker AI and, on its figure, the animation set.
eng::GameObject& buildSpectator(eng::Scene& scene, const SpectatorClips& clips, const glm::vec3& at,
                                const SpectatorSettings& settings, eng::GameObject* path);

// A path object with one child per waypoint, its list built.
eng::GameObject& buildWaypointPath(eng::Scene& scene, const LevelSpectators& group, int index);

// The navigation world of a level: the ground either side of the track from beginZ to endZ, with
// the level's walls and objects cut out.
eng::NavWorld& buildLevelNavigation(eng::Scene& scene, const LevelData& data, float beginZ, float endZ);

// Every group of the level on its path, and the navigation world they walk on: the level's ground
// between beginZ and endZ, as far along it as the paths reach and a margin, so a long level does
// not pay at load for verges nobody walks. Walkers of a group stand in a short row at its first
// waypoint, away from the track. A level without spectators gets no navigation world.
void buildSpectators(eng::Scene& scene, const LevelData& data, float beginZ, float endZ,
                     eng::GameObject* viewer = nullptr);

} // namespace content
