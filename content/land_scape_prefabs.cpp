#include "content/land_scape_prefabs.h"

#include "content/primitives.h"
#include "run/land_scape_handler.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <cstdint>

namespace content {
namespace {

static_assert(kLandStartPatches == game::LandScapeHandler::kStartPatchCount);
static_assert(kLandLoopSpan == game::LandScapeHandler::kLoopSpan);

// The patch's own dice: the same patch looks the same on every launch, and the game's random
// generator (which the run's debris draws from) is left alone.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    float range(float lo, float hi) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return lo + (hi - lo) * static_cast<float>(m_state >> 8) * (1.0f / 16777216.0f);
    }
    int pick(int count) { return static_cast<int>(range(0.0f, static_cast<float>(count) - 0.001f)); }

private:
    std::uint32_t m_state;
};

glm::vec4 rgb(const glm::vec3& c) {
    return {glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)), 1.0f};
}

// What a patch is built into: its root, its length behind the root, and its dice.
struct Patch {
    eng::Scene& scene;
    eng::Transform& root;
    float length;
    const LandColours& colours;
    Dice dice;

    eng::MeshRenderer& part(const char* name, eng::PrimitiveType type, const glm::vec3& at,
                            const glm::vec3& size, const glm::vec3& colour, bool shadows = true) {
        eng::MeshRenderer& m = primitive(scene, name, type, at, rgb(colour), &root);
        m.transform().setLocalScale(size);
        m.castShadows = shadows;
        return m;
    }
    // A flat strip of land on one side, from `fromX` to `toX` out from the track, over the whole patch.
    void strip(const char* name, float side, float fromX, float toX, float y, const glm::vec3& colour) {
        part(name, eng::PrimitiveType::Box, {side * 0.5f * (fromX + toX), y, -0.5f * length},
             {toX - fromX, 0.02f, length}, colour, false);
    }
    // Local z of a point `t` of the way along the patch (0 at its start).
    float along(float t) const { return -length + t * length; }
    glm::vec3 ground() const { return colours.ground; }
};

constexpr std::array<float, 2> kSides{-1.0f, 1.0f};
constexpr float kLandY = 0.03f;  // the land's top, over the level's base ground
constexpr float kCoverY = 0.05f; // crops and water over the land

const glm::vec3 kWood{0.45f, 0.30f, 0.18f};
const glm::vec3 kStone{0.55f, 0.54f, 0.52f};

// Near the track a round crown; farther out, where it is a few pixels across, two crossed boxes
// (a sphere costs a thousand triangles, a box twelve).
constexpr float kRoundTreesWithin = 36.0f;

void tree(Patch& p, const glm::vec3& at, float size, const glm::vec3& leaves) {
    const bool round = std::abs(at.x) < kRoundTreesWithin;
    p.part("Trunk", round ? eng::PrimitiveType::Cylinder : eng::PrimitiveType::Box,
           at + glm::vec3(0.0f, 1.2f * size, 0.0f),
           {0.45f * size, round ? 1.2f * size : 2.4f * size, 0.45f * size}, kWood);
    const glm::vec3 crownAt = at + glm::vec3(0.0f, 3.4f * size, 0.0f);
    if (round) {
        p.part("Crown", eng::PrimitiveType::Sphere, crownAt, {3.0f * size, 3.6f * size, 3.0f * size}, leaves);
        return;
    }
    const float turn = p.dice.range(0.0f, 45.0f);
    for (float angle : {turn, turn + 45.0f})
        p.part("Crown", eng::PrimitiveType::Box, crownAt, {2.4f * size, 3.2f * size, 2.4f * size}, leaves)
            .transform()
            .setLocalEulerAngles({0.0f, angle, 0.0f});
}

void fields(Patch& p) {
    const glm::vec3 crop = glm::mix(p.ground(), glm::vec3(0.90f, 0.78f, 0.32f), 0.55f);
    const glm::vec3 furrow = p.ground() * 0.78f;
    for (float side : kSides) {
        p.strip("Land", side, kLandInner, kLandOuter, kLandY, p.ground() * 0.92f);
        // Rows of crops along the track, two colours in turn.
        for (int k = 0; k < 5; ++k) {
            const float x = kLandObjectsFrom + 1.0f + 9.0f * static_cast<float>(k);
            p.strip("Crop", side, x, x + 6.5f, kCoverY, k % 2 ? furrow : crop);
        }
        // A fence along the verge: posts every 4 m and two rails.
        const float fenceX = side * (kLandObjectsFrom - 1.5f);
        for (float z = -p.length + 2.0f; z < 0.0f; z += 4.0f)
            p.part("FencePost", eng::PrimitiveType::Box, {fenceX, 0.6f, z}, {0.18f, 1.2f, 0.18f}, kWood,
                   false);
        for (float y : {0.55f, 1.0f})
            p.part("FenceRail", eng::PrimitiveType::Box, {fenceX, y, -0.5f * p.length},
                   {0.08f, 0.1f, p.length}, kWood, false);
        if (p.dice.range(0.0f, 1.0f) < 0.6f)
            p.part("HayBale", eng::PrimitiveType::Cylinder,
                   {side * p.dice.range(22.0f, 50.0f), 0.9f, p.along(p.dice.range(0.2f, 0.8f))},
                   {1.8f, 0.9f, 1.8f}, crop * 0.9f);
    }
}

void house(Patch& p, const glm::vec3& at, float side) {
    const float w = p.dice.range(5.0f, 7.5f), h = p.dice.range(3.0f, 4.5f), d = p.dice.range(5.0f, 7.0f);
    const glm::vec3 wall = glm::mix(glm::vec3(0.93f, 0.89f, 0.80f), p.ground(), 0.15f);
    const std::array<glm::vec3, 3> roofs{glm::vec3(0.70f, 0.28f, 0.20f), glm::vec3(0.35f, 0.30f, 0.35f),
                                         glm::vec3(0.55f, 0.35f, 0.20f)};
    p.part("House", eng::PrimitiveType::Box, at + glm::vec3(0.0f, 0.5f * h, 0.0f), {w, h, d}, wall);
    // A box turned 45 degrees about the track's axis: its upper half is the gable roof.
    const float r = 0.75f * w;
    eng::MeshRenderer& roof = p.part("Roof", eng::PrimitiveType::Box, at + glm::vec3(0.0f, h, 0.0f),
                                     {r, r, d + 0.6f}, roofs[static_cast<std::size_t>(p.dice.pick(3))]);
    roof.transform().setLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // Door and windows on the side that faces the track.
    const float face = at.x - side * (0.5f * w + 0.03f);
    p.part("Door", eng::PrimitiveType::Box, {face, 1.0f, at.z}, {0.08f, 2.0f, 1.1f}, kWood * 0.8f, false);
    for (float dz : {-0.3f * d, 0.3f * d})
        p.part("Window", eng::PrimitiveType::Box, {face, 0.62f * h, at.z + dz}, {0.08f, 0.9f, 0.9f},
               {0.35f, 0.5f, 0.65f}, false);
}

void village(Patch& p) {
    const int houses = p.length > 20.0f ? 3 : 2;
    for (float side : kSides) {
        p.strip("Land", side, kLandInner, kLandOuter, kLandY, p.ground() * 0.97f);
        p.strip("Road", side, kLandObjectsFrom - 2.0f, kLandObjectsFrom + 1.0f, kCoverY,
                glm::mix(p.ground(), glm::vec3(0.62f, 0.58f, 0.52f), 0.7f));
        for (int k = 0; k < houses; ++k) {
            const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(houses);
            house(p, {side * p.dice.range(kLandObjectsFrom + 6.0f, 34.0f), 0.0f, p.along(t)}, side);
        }
        tree(p, {side * p.dice.range(40.0f, 60.0f), 0.0f, p.along(p.dice.range(0.1f, 0.9f))},
             p.dice.range(0.9f, 1.3f), p.ground() * 0.65f);
    }
}

void forest(Patch& p) {
    const int trees = static_cast<int>(p.length / 3.0f);
    for (float side : kSides) {
        p.strip("Land", side, kLandInner, kLandOuter, kLandY, p.ground() * 0.8f);
        for (int k = 0; k < trees; ++k) {
            // Denser and taller away from the track: the edge of a wood.
            const float x = kLandObjectsFrom + 2.0f + std::pow(p.dice.range(0.0f, 1.0f), 0.7f) * 60.0f;
            const float size = 0.8f + 0.012f * x + p.dice.range(0.0f, 0.3f);
            const glm::vec3 leaves = p.ground() * p.dice.range(0.45f, 0.7f) + glm::vec3(0.0f, 0.04f, 0.0f);
            tree(p, {side * x, 0.0f, p.along(p.dice.range(0.0f, 1.0f))}, size, leaves);
        }
    }
}

void rocks(Patch& p) {
    const glm::vec3 rock = glm::mix(p.ground(), kStone, 0.55f);
    for (float side : kSides) {
        p.strip("Land", side, kLandInner, kLandOuter, kLandY, p.ground() * 0.9f);
        // A hill far out, sunk into the ground so only its crown shows.
        p.part("Hill", eng::PrimitiveType::Sphere,
               {side * p.dice.range(50.0f, 75.0f), 0.0f, p.along(p.dice.range(0.3f, 0.7f))},
               {p.dice.range(30.0f, 45.0f), p.dice.range(14.0f, 26.0f), p.length + p.dice.range(4.0f, 14.0f)},
               p.ground() * 0.85f);
        const int stones = static_cast<int>(p.length / 4.0f);
        for (int k = 0; k < stones; ++k) {
            const float s = p.dice.range(0.8f, 3.2f);
            eng::MeshRenderer& stone = p.part(
                "Rock", eng::PrimitiveType::Box,
                {side * p.dice.range(kLandObjectsFrom, 40.0f), 0.3f * s, p.along(p.dice.range(0.0f, 1.0f))},
                {s * p.dice.range(0.8f, 1.5f), s, s * p.dice.range(0.8f, 1.4f)},
                rock * p.dice.range(0.85f, 1.1f));
            stone.transform().setLocalEulerAngles(
                {p.dice.range(-20.0f, 20.0f), p.dice.range(0.0f, 90.0f), p.dice.range(-20.0f, 20.0f)});
        }
    }
}

void lake(Patch& p) {
    const glm::vec3 water = glm::mix(p.colours.sky, glm::vec3(0.10f, 0.30f, 0.45f), 0.55f);
    const glm::vec3 sand = glm::mix(p.ground(), glm::vec3(0.86f, 0.80f, 0.60f), 0.55f);
    const glm::vec3 reed = glm::mix(p.ground(), glm::vec3(0.30f, 0.45f, 0.15f), 0.5f);
    for (float side : kSides) {
        p.strip("Shore", side, kLandInner, kLandObjectsFrom + 1.0f, kLandY, sand);
        p.strip("Water", side, kLandObjectsFrom + 1.0f, 80.0f, kLandY, water);
        p.strip("Land", side, 80.0f, kLandOuter, kLandY, p.ground() * 0.9f);
        for (int k = 0; k < static_cast<int>(p.length / 5.0f); ++k)
            p.part("Reed", eng::PrimitiveType::Box,
                   {side * p.dice.range(kLandObjectsFrom + 0.5f, kLandObjectsFrom + 3.0f), 0.6f,
                    p.along(p.dice.range(0.0f, 1.0f))},
                   {0.12f, 1.2f, 0.12f}, reed, false);
        if (p.dice.range(0.0f, 1.0f) < 0.5f) {
            // A jetty out into the water.
            const float z = p.along(p.dice.range(0.3f, 0.7f));
            p.part("Jetty", eng::PrimitiveType::Box, {side * (kLandObjectsFrom + 5.0f), 0.35f, z},
                   {9.0f, 0.15f, 1.6f}, kWood);
            for (float dx : {1.0f, 5.0f, 9.0f})
                p.part("JettyPost", eng::PrimitiveType::Box, {side * (kLandObjectsFrom + dx), 0.2f, z},
                       {0.2f, 0.6f, 0.2f}, kWood * 0.7f, false);
        }
    }
}

void stands(Patch& p) {
    const glm::vec3 seat{0.55f, 0.58f, 0.66f};
    const std::array<glm::vec3, 5> shirts{glm::vec3(0.90f, 0.25f, 0.20f), glm::vec3(0.20f, 0.45f, 0.90f),
                                          glm::vec3(0.95f, 0.80f, 0.15f), glm::vec3(0.95f, 0.95f, 0.95f),
                                          glm::vec3(0.25f, 0.70f, 0.35f)};
    const float rowLength = p.length - 1.0f;
    for (float side : kSides) {
        p.strip("Land", side, kLandInner, kLandOuter, kLandY, p.ground() * 0.95f);
        // Three steps rising away from the track, each with spectators in a row.
        for (int step = 0; step < 3; ++step) {
            const float x = side * (kLandObjectsFrom + 2.0f + 2.0f * static_cast<float>(step));
            const float h = 0.8f * static_cast<float>(step + 1);
            p.part("Stand", eng::PrimitiveType::Box, {x, 0.5f * h, -0.5f * p.length}, {2.0f, h, rowLength},
                   seat);
            for (float z = -p.length + 1.5f; z < -0.5f; z += 2.4f + p.dice.range(0.0f, 1.6f))
                p.part("Fan", eng::PrimitiveType::Box, {x, h + 0.4f, z}, {0.45f, 0.8f, 0.45f},
                       shirts[static_cast<std::size_t>(p.dice.pick(5))], false);
        }
        p.part("StandRoof", eng::PrimitiveType::Box,
               {side * (kLandObjectsFrom + 4.0f), 4.4f, -0.5f * p.length}, {7.0f, 0.2f, rowLength},
               seat * 0.7f);
        // Flags on poles along the verge.
        const float poleX = side * (kLandObjectsFrom - 2.5f);
        for (float z = -p.length + 0.5f * 8.0f; z < 0.0f; z += 8.0f) {
            p.part("FlagPole", eng::PrimitiveType::Box, {poleX, 3.0f, z}, {0.12f, 6.0f, 0.12f},
                   glm::vec3(0.9f));
            p.part("Flag", eng::PrimitiveType::Box, {poleX, 5.5f, z + 0.8f}, {0.05f, 0.9f, 1.5f},
                   shirts[static_cast<std::size_t>(p.dice.pick(3))], false);
        }
    }
}

std::uint32_t seedOf(const LevelLandScapePatch& patch) {
    return static_cast<std::uint32_t>(static_cast<int>(std::floor(patch.fromZ)) * 73856093) ^
           (static_cast<std::uint32_t>(patch.kind) + 1u) * 19349663u;
}

} // namespace

eng::GameObject& buildLandScapePatch(eng::Scene& scene, const LevelLandScapePatch& patch,
                                     const LandColours& colours) {
    eng::Scene::BuildBatch batch(scene);
    eng::GameObject& root = scene.createObject("LandScapePatch");
    root.transform().setPosition({0.0f, 0.0f, patch.toZ});
    Patch p{scene, root.transform(), patch.toZ - patch.fromZ, colours, Dice(seedOf(patch))};
    switch (patch.kind) {
    case LandScapeKind::Fields:
        fields(p);
        break;
    case LandScapeKind::Village:
        village(p);
        break;
    case LandScapeKind::Forest:
        forest(p);
        break;
    case LandScapeKind::Rocks:
        rocks(p);
        break;
    case LandScapeKind::Lake:
        lake(p);
        break;
    case LandScapeKind::Stands:
        stands(p);
        break;
    }
    return root;
}

game::LandScapeHandler& buildLandScape(eng::Scene& scene, const LevelLandScape& land,
                                       const LandColours& colours, eng::GameObject& point) {
    eng::Scene::BuildBatch batch(scene);
    auto& handler = scene.createObject("LandScape").addComponent<game::LandScapeHandler>();
    handler.m_CurentUfoPoint = &point;
    for (const auto* list : {&land.startPatches, &land.loopPatches})
        for (const LevelLandScapePatch& patch : *list)
            handler.m_LandPatchList.push_back(&buildLandScapePatch(scene, patch, colours));
    return handler;
}

} // namespace content
