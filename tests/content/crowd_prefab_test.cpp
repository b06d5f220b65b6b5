// The spectators' clips and the levels' crowds: a walk whose stride matches the walking speed,
// clips that loop without a jump, and every shipped level peopled beside its track, on its
// navigation mesh, walking and standing.
#include "content/crowd_prefab.h"
#include "content/level_scene.h"
#include "crowd/npc_ai.h"
#include "crowd/player_ai.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/localisation.h"
#include "support/globals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace content {
namespace {

// Checks the spectators' clips by sampling their joint curves, the navigation mesh by building it
// from hand-made level data, and the finished crowds by running the loaded levels in an engine.
// The clip tests need no scene, while the mesh tests need a scene but no engine. Curves are looked
// up by their whole joint path, and a path without a curve gives null, so callers assert on the
// result before sampling it.
const eng::TransformCurve* curve(const eng::AnimationClip& clip, const std::string& path) {
    for (const auto& c : clip.curves())
        if (c.path == path)
            return &c;
    return nullptr;
}

// How far forward of its hip the foot of a leg turned by `q` stands.
float footAhead(const glm::quat& q) {
    // The leg at rest is a vector straight down from the hip. Once it is turned, its z is the
    // foot's forward distance: positive ahead of the hip, negative behind, 0 when hanging
    // straight.
    return (q * glm::vec3(0.0f, -kSpectatorHipHeight, 0.0f)).z;
}

TEST(SpectatorClips, TheWalkersFootStaysPutWhileItCarriesTheWalker) {
    // Kept in a local for the whole test, because `walk` and the curves found in it refer to what
    // it holds.
    const SpectatorClips clips = makeSpectatorClips();
    const eng::AnimationClip& walk = *clips.walk;
    const auto* leg = curve(walk, "Hips/LegL");
    ASSERT_NE(leg, nullptr);
    const float half = 0.5f * walk.length();
    // From the start to half a cycle the left foot is on the ground, going from ahead to behind.
    const float sweep = footAhead(eng::AnimationClip::sample(leg->rotation, 0.0f)) -
                        footAhead(eng::AnimationClip::sample(leg->rotation, half));
    EXPECT_GT(sweep, 0.5f) << "a real step";
    // The ground foot moves back by `sweep` during half a cycle, while the body moves forward at
    // the walking speed. Unless the two match, the foot slides over the ground, so a change to the
    // stride or the clip length needs the other, or the speed, changed with it.
    EXPECT_NEAR(sweep / half, kSpectatorWalkSpeed, 0.01f) << "metres per second the foot moves back";
    // The right leg does the same half a cycle later.
    const auto* right = curve(walk, "Hips/LegR");
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR(footAhead(eng::AnimationClip::sample(right->rotation, half)),
                footAhead(eng::AnimationClip::sample(leg->rotation, 0.0f)), 1e-4f);
}

TEST(SpectatorClips, EveryClipLoopsBackToItsFirstPoseAndTheIdlesDiffer) {
    const SpectatorClips c = makeSpectatorClips();
    for (const auto& clip :
         {c.idleShift, c.idleLook, c.idleStretch, c.idleClap, c.hiWave, c.hiCheer, c.walk}) {
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(clip->wrapMode(), eng::WrapMode::Loop);
        EXPECT_GT(clip->length(), 1.0f);
        EXPECT_EQ(clip->curves().size(), 7u) << "every joint, so no limb is left where another clip put it";
        // The angle between the first and the last pose must be almost nothing. A curve that ends
        // on the negated quaternion fails too, although the pose is the same, because glm::angle
        // then gives nearly a full turn.
        for (const auto& curve : clip->curves())
            EXPECT_LT(glm::angle(eng::AnimationClip::sample(curve.rotation, 0.0f) *
                                 glm::inverse(eng::AnimationClip::sample(curve.rotation, clip->length()))),
                      1e-3f)
                << curve.path;
    }
    // Each idle moves a different part the most.
    const auto busiest = [](const eng::AnimationClip& clip) {
        std::string best;
        // Starts below zero so that even a clip without movement names its first curve. On a tie
        // the earlier curve stays.
        float most = -1.0f;
        for (const auto& curve : clip.curves()) {
            float turn = 0.0f;
            // Keys are compared with the first key, not with the one before, so the measure is the
            // farthest departure from the starting pose and not the distance travelled. An empty
            // key list skips the loop, so front() is not called on it.
            for (const auto& k : curve.rotation)
                turn = std::max(turn, glm::angle(k.value * glm::inverse(curve.rotation.front().value)));
            // The factor of 10 puts shifts and turns on one scale: a shift of 0.1 weighs as much
            // as a turn of one radian.
            for (const auto& k : curve.position)
                turn = std::max(turn, 10.0f * glm::distance(k.value, curve.position.front().value));
            if (turn > most) {
                most = turn;
                best = curve.path;
            }
        }
        return best;
    };
    EXPECT_EQ(busiest(*c.idleLook), "Hips/Torso/Head");
    EXPECT_NE(busiest(*c.idleShift), busiest(*c.idleLook));
    EXPECT_NE(busiest(*c.idleStretch), busiest(*c.idleShift));
    EXPECT_NE(busiest(*c.idleClap), busiest(*c.idleLook));
}

TEST(LevelSpectators, TheMeshCoversTheGroundThePathsReachAndNoMoreAndNoneWithoutSpectators) {
    LevelData data;
    data.trackWidth = 20.0f;
    data.vehicleStartZ = -60.0f;
    data.trackLength = 900.0f;
    {
        // Without spectators no navigation service is registered and no object is created, so such
        // a level does not pay for a mesh.
        eng::Time time;
        eng::Scene scene(time);
        buildSpectators(scene, data, -100.0f, 980.0f);
        EXPECT_EQ(scene.services().find<eng::NavWorld>(), nullptr);
        EXPECT_EQ(scene.objectCount(), 0u);
    }
    LevelSpectators group;
    group.count = 2;
    group.path = {{{14.0f, 0.0f, 100.0f}, 0}, {{-14.0f, 0.0f, 160.0f}, 2}};
    data.spectators = {group};
    eng::Time time;
    eng::Scene scene(time);
    buildSpectators(scene, data, -100.0f, 980.0f);
    const auto* world = scene.services().find<eng::NavWorld>();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->built());
    // The path runs from z 100 to z 160. Points 20 beyond either end are still covered, at z 80
    // and z 180, while z 0 and z 300 are 100 and 140 away and must have no mesh near them.
    for (const glm::vec3& p :
         {glm::vec3(14, 0, 100), glm::vec3(-14, 0, 160), glm::vec3(30, 0, 80), glm::vec3(-14, 0, 180)})
        EXPECT_TRUE(world->nearestPoint(p, 0.5f)) << p.x << ", " << p.z;
    for (const glm::vec3& p : {glm::vec3(14, 0, 300), glm::vec3(14, 0, 0), glm::vec3(0, 0, 120)})
        EXPECT_FALSE(world->nearestPoint(p, 0.5f))
            << p.x << ", " << p.z << ": beyond the margin or on the track";
    EXPECT_EQ(world->stats().agents, 2u);
    scene.clearAll();
}

// The level's mesh is built on metre cells without the ledge pass; its track-side edges still lie
// where half-metre cells and the ledge pass put them, a metre inside the grass, on both sides.
TEST(LevelSpectators, TheMeshEndsAMetreInsideTheGrassBesideTheTrack) {
    for (const float width : {18.0f, 20.0f, 24.0f}) {
        SCOPED_TRACE(width);
        LevelData data;
        data.trackWidth = width;
        eng::Time time;
        eng::Scene scene(time);
        eng::NavWorld* world = nullptr;
        {
            // The batch closes at the end of this block, before the mesh is examined; `world` is
            // declared outside so that it can be used afterwards.
            eng::Scene::BuildBatch batch(scene);
            world = &buildLevelNavigation(scene, data, -50.0f, 150.0f);
        }
        ASSERT_TRUE(world->built());
        const float edge = 0.5f * width + 0.5f + 1.0f; // the grass starts half a metre off the track
        for (const float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(side);
            // For a width of 20 the edge is 10 + 0.5 + 1 = 11.5. A query from 10.5, off the mesh,
            // has to snap outwards to 11.5, while the one at 12 is already on the mesh and has to
            // come back unchanged.
            const auto fromTheTrack = world->nearestPoint({side * (edge - 1.0f), 0.0f, 40.0f}, 2.0f);
            ASSERT_TRUE(fromTheTrack);
            EXPECT_NEAR(fromTheTrack->x, side * edge, 0.05f);
            const auto onTheGrass = world->nearestPoint({side * (edge + 0.5f), 0.0f, 40.0f}, 2.0f);
            ASSERT_TRUE(onTheGrass);
            EXPECT_NEAR(onTheGrass->x, side * (edge + 0.5f), 0.05f);
        }
        scene.clearAll();
    }
}

TEST(LevelSpectators, EveryLevelIsPeopledBesideItsTrack) {
    const std::vector<LevelData> levels = loadLevels(eng::ui::Localisation::defaultContentFolder());
    for (const LevelData& data : levels) {
        SCOPED_TRACE(data.scene);
        // The game's globals outlive an engine, so they are reset before each level and once more
        // after the last; otherwise one level's state would reach the next.
        game::resetGlobalsForTest();
        eng::Engine engine;
        eng::PhysicsWorld physics(engine);
        registerLevelScenes(engine.scenes(), levels);
        engine.start(data.scene);
        engine.runFrame(0.02);
        const auto* world = engine.scene().services().find<eng::NavWorld>();
        ASSERT_NE(world, nullptr);
        ASSERT_TRUE(world->built());

        std::vector<eng::NavAgent*> agents;
        int npcs = 0, players = 0, standing = 0, walking = 0, colliders = 0;
        for (const auto& o : engine.scene().objects()) {
            if (auto* a = o->getComponent<eng::NavAgent>())
                agents.push_back(a);
            if (auto* npc = o->getComponent<game::Npc_AI>()) {
                ++npcs;
                // The bool adds 0 or 1. An NPC can count as standing and as walking, since the two
                // come from separate fields.
                standing += npc->bUseWait;
                walking += npc->en_NpcAiState == game::enum_NpcAiState::NPC_AI_WALK;
            }
            if (auto* player = o->getComponent<game::Player_AI>()) {
                ++players;
                standing += player->bUseWait;
                walking += player->en_PlayerAiState == game::enum_PlayerAiState::PLAYER_AI_WALK;
            }
            // The search goes up the hierarchy, so a collider on a limb below an agent is found as
            // well.
            if (o->getComponentInParent<eng::NavAgent>() && o->getComponent<eng::Collider>())
                ++colliders;
        }
        EXPECT_GE(agents.size(), 20u);
        EXPECT_GT(npcs, 0);
        EXPECT_GT(players, 0);
        EXPECT_GE(standing, 5);
        EXPECT_GE(walking, 5);
        EXPECT_EQ(colliders, 0) << "nothing of a spectator the vehicle could hit";

        std::vector<glm::vec3> start;
        for (eng::NavAgent* a : agents) {
            EXPECT_TRUE(a->onMesh()) << a->gameObject().name();
            // Filled in the order of `agents`, so that one index serves both lists when the
            // distances are taken below.
            start.push_back(a->transform().position());
        }
        // The walkers keep apart all the while, standing or on their way.
        float closest = 1e9f;
        // 500 frames of 0.02 s are ten seconds. The pairs are measured after each frame, so two
        // figures that pass through each other on the way are caught even if they end up apart.
        for (int i = 0; i < 10 * 50; ++i) {
            engine.runFrame(0.02);
            for (std::size_t a = 0; a < agents.size(); ++a)
                for (std::size_t b = a + 1; b < agents.size(); ++b) {
                    const glm::vec3 d = agents[a]->transform().position() - agents[b]->transform().position();
                    // Only the ground distance counts; a difference in height must not hide an
                    // overlap.
                    closest = std::min(closest, std::hypot(d.x, d.z));
                }
        }
        EXPECT_GT(closest, 2.0f * kSpectatorRadius - 0.15f) << "sum of the radii less a tolerance";
        int moved = 0;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const glm::vec3 at = agents[i]->transform().position();
            EXPECT_GT(std::abs(at.x), 0.5f * data.trackWidth) << "off the track";
            moved += glm::distance(at, start[i]) > 5.0f;
        }
        // `walking` was counted after the first frame. One of those walkers may have covered five
        // metres or less, for instance by stopping or turning back.
        EXPECT_GE(moved, walking - 1) << "the walkers walked";
    }
    game::resetGlobalsForTest();
}

} // namespace
} // namespace content
