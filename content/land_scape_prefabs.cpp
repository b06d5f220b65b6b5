#include "content/land_scape_prefabs.h"

#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "run/land_scape_handler.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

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

// The shapes the land is baked from. Crowns, trunks and bales have far fewer sides than the shared
// primitives (a thousand triangles for a sphere three metres across); flat land is a single face, as
// nothing ever sees its underside or its edges. Faces that are never seen are left out, as each is
// shaded and set up like any other before it is found to face away: the bottom of what stands on the
// ground, the caps of a trunk (one in the ground, one in the crown), the top of walls under their
// roof, the underside of a roof.
struct Shapes {
    eng::Mesh box = *eng::Mesh::primitive(eng::PrimitiveType::Box);
    eng::Mesh block = box.without({{0.0f, -1.0f, 0.0f}});
    // Open at the top too: for what stands with its top inside something else (a trunk in its crown,
    // walls under their roof).
    eng::Mesh column = box.without({{0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
    // Turned 45 degrees about z, as a roof is: these two faces are then its underside, in the house.
    eng::Mesh roof = box.without({{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}});
    eng::Mesh crown = eng::Mesh::sphere(10, 6);
    // Farther from the track a crown is never seen from as close: fewer sides show no more facets.
    eng::Mesh smallCrown = eng::Mesh::sphere(8, 4);
    // In the sun's map a crown is a blurred blob some forty texels across: six sides cast the same.
    eng::Mesh shadowCrown = eng::Mesh::sphere(6, 3);
    // Hills stand sunk to their middle: only the top half is ever seen.
    eng::Mesh hill = eng::Mesh::dome(20, 5);
    eng::Mesh farHill = eng::Mesh::dome(10, 3);
    eng::Mesh round = eng::Mesh::cylinder(8);
    eng::Mesh trunk = round.without({{0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}});
    eng::Mesh top{{{{-0.5f, 0.0f, -0.5f}, {0, 1, 0}},
                   {{-0.5f, 0.0f, 0.5f}, {0, 1, 0}},
                   {{0.5f, 0.0f, 0.5f}, {0, 1, 0}},
                   {{0.5f, 0.0f, -0.5f}, {0, 1, 0}}},
                  {0, 1, 2, 0, 2, 3}};
};

const Shapes& shapes() {
    static const Shapes s;
    return s;
}

enum class Shape { Box, Block, Column, Roof, Crown, SmallCrown, ShadowCrown, Hill, FarHill, Round, Trunk, Top };

const eng::Mesh& meshOf(Shape shape) {
    const Shapes& s = shapes();
    switch (shape) {
    case Shape::Block:
        return s.block;
    case Shape::Roof:
        return s.roof;
    case Shape::Crown:
        return s.crown;
    case Shape::SmallCrown:
        return s.smallCrown;
    case Shape::ShadowCrown:
        return s.shadowCrown;
    case Shape::Trunk:
        return s.trunk;
    case Shape::Hill:
        return s.hill;
    case Shape::FarHill:
        return s.farHill;
    case Shape::Round:
        return s.round;
    case Shape::Top:
        return s.top;
    case Shape::Column:
        return s.column;
    case Shape::Box:
        break;
    }
    return s.box;
}

// Shadows reach a few dozen metres from the camera (the sun's map covers no more), which looks along
// the track: what stands farther out than this never has its shadow seen and is left out of the map.
constexpr float kShadowsWithin = 40.0f;

// Beyond this a window or a fence post is a handful of pixels: a patch is drawn without its small
// things (posts, fans, reeds, windows) and with boxes for its round shapes, a third to a half fewer
// triangles.
constexpr float kFarDetailFrom = 60.0f;

// What a part throws into the sun's map: the same shape, but crowns with few sides.
Shape castingShape(Shape shape) {
    return shape == Shape::Crown || shape == Shape::SmallCrown ? Shape::ShadowCrown : shape;
}

// Which of a patch's two looks a part belongs to: both, the near one, or the far one (where it stands
// in for a near part).
enum class Detail { Both, Near, Far };

// What a patch is built into: its length behind the root and its dice. Its parts are baked into one
// mesh in the root's space for each look, near and far, and those that throw shadows into a third,
// coarser one: a patch is then one object and one draw (and one more into the sun's map), however
// many houses and trees stand on it, and its shadows stay the same when its look changes.
struct Patch {
    float length;
    const LandColours& colours;
    Dice dice;
    eng::MeshBuilder near, far, shadow;
    // The flat land, the same in both looks. It goes after what stands on it, which then covers it
    // before it is shaded: drawn first, it would be shaded under every house and tree.
    eng::MeshBuilder land;

    void part(Shape shape, const glm::vec3& at, const glm::vec3& size, const glm::vec3& colour,
              bool shadows = true, const glm::quat& turn = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
              Detail detail = Detail::Both) {
        const glm::mat4 placement =
            glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(turn) * glm::scale(glm::mat4(1.0f), size);
        if (detail != Detail::Far)
            near.add(meshOf(shape), placement, rgb(colour), false);
        if (detail != Detail::Near)
            far.add(meshOf(shape), placement, rgb(colour), false);
        // The near look's shapes cast; a far part only stands in for one of them.
        if (shadows && detail != Detail::Far && std::abs(at.x) < kShadowsWithin)
            shadow.add(meshOf(castingShape(shape)), placement, rgb(colour));
    }
    // Only in the near look.
    void small(Shape shape, const glm::vec3& at, const glm::vec3& size, const glm::vec3& colour) {
        part(shape, at, size, colour, false, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Detail::Near);
    }
    // A flat strip of land on one side, from `fromX` to `toX` out from the track, over the whole patch.
    void strip(float side, float fromX, float toX, float y, const glm::vec3& colour) {
        const glm::vec3 at{side * 0.5f * (fromX + toX), y + 0.01f, -0.5f * length};
        land.add(meshOf(Shape::Top),
                 glm::translate(glm::mat4(1.0f), at) * glm::scale(glm::mat4(1.0f), {toX - fromX, 1.0f, length}),
                 rgb(colour), false);
    }
    // Both looks, each with the flat land last.
    std::pair<std::shared_ptr<const eng::Mesh>, std::shared_ptr<const eng::Mesh>> build() {
        if (const std::shared_ptr<const eng::Mesh> flat = land.build())
            for (eng::MeshBuilder* look : {&near, &far})
                look->add(*flat, glm::mat4(1.0f), glm::vec4(1.0f), false);
        return {near.build(), far.build()};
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
constexpr float kFullCrownsWithin = 26.0f;

void tree(Patch& p, const glm::vec3& at, float size, const glm::vec3& leaves) {
    const bool round = std::abs(at.x) < kRoundTreesWithin;
    const glm::vec3 trunkAt = at + glm::vec3(0.0f, 1.2f * size, 0.0f);
    const glm::vec3 boxTrunk{0.45f * size, 2.4f * size, 0.45f * size};
    const glm::vec3 crownAt = at + glm::vec3(0.0f, 3.4f * size, 0.0f);
    const glm::vec3 boxCrown{2.4f * size, 3.2f * size, 2.4f * size};
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    if (round) {
        p.part(Shape::Trunk, trunkAt, {0.45f * size, 1.2f * size, 0.45f * size}, kWood, true, upright,
               Detail::Near);
        p.part(std::abs(at.x) < kFullCrownsWithin ? Shape::Crown : Shape::SmallCrown, crownAt,
               {3.0f * size, 3.6f * size, 3.0f * size}, leaves, true, upright, Detail::Near);
        p.part(Shape::Column, trunkAt, boxTrunk, kWood, true, upright, Detail::Far);
        p.part(Shape::Box, crownAt, boxCrown, leaves, true, upright, Detail::Far);
        return;
    }
    p.part(Shape::Column, trunkAt, boxTrunk, kWood);
    const float turn = p.dice.range(0.0f, 45.0f);
    for (float angle : {turn, turn + 45.0f})
        p.part(Shape::Box, crownAt, boxCrown, leaves, true,
               glm::quat(glm::radians(glm::vec3(0.0f, angle, 0.0f))),
               angle == turn ? Detail::Both : Detail::Near);
}

void fields(Patch& p) {
    const glm::vec3 crop = glm::mix(p.ground(), glm::vec3(0.90f, 0.78f, 0.32f), 0.55f);
    const glm::vec3 furrow = p.ground() * 0.78f;
    for (float side : kSides) {
        // Rows of crops along the track, two colours in turn, with the land between them: side by side
        // rather than over it, so no pixel is drawn twice.
        float landFrom = kLandInner;
        for (int k = 0; k < 5; ++k) {
            const float x = kLandObjectsFrom + 1.0f + 9.0f * static_cast<float>(k);
            p.strip(side, landFrom, x, kLandY, p.ground() * 0.92f);
            p.strip(side, x, x + 6.5f, kCoverY, k % 2 ? furrow : crop);
            landFrom = x + 6.5f;
        }
        p.strip(side, landFrom, kLandOuter, kLandY, p.ground() * 0.92f);
        // A fence along the verge: two rails, and posts three to every 16 m, so they keep their spacing
        // from one patch to the next.
        const float fenceX = side * (kLandObjectsFrom - 1.5f);
        for (float z = -p.length + 2.0f; z < 0.0f; z += 16.0f / 3.0f)
            p.small(Shape::Block, {fenceX, 0.6f, z}, {0.18f, 1.2f, 0.18f}, kWood);
        for (float y : {0.55f, 1.0f})
            p.part(Shape::Box, {fenceX, y, -0.5f * p.length}, {0.08f, 0.1f, p.length}, kWood, false);
        if (p.dice.range(0.0f, 1.0f) < 0.6f) {
            const glm::vec3 at{side * p.dice.range(22.0f, 50.0f), 0.9f, p.along(p.dice.range(0.2f, 0.8f))};
            const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
            p.part(Shape::Round, at, {1.8f, 0.9f, 1.8f}, crop * 0.9f, true, upright, Detail::Near);
            p.part(Shape::Box, at, {1.6f, 1.8f, 1.6f}, crop * 0.9f, true, upright, Detail::Far);
        }
    }
}

void house(Patch& p, const glm::vec3& at, float side) {
    const float w = p.dice.range(5.0f, 7.5f), h = p.dice.range(3.0f, 4.5f), d = p.dice.range(5.0f, 7.0f);
    const glm::vec3 wall = glm::mix(glm::vec3(0.93f, 0.89f, 0.80f), p.ground(), 0.15f);
    const std::array<glm::vec3, 3> roofs{glm::vec3(0.70f, 0.28f, 0.20f), glm::vec3(0.35f, 0.30f, 0.35f),
                                         glm::vec3(0.55f, 0.35f, 0.20f)};
    p.part(Shape::Column, at + glm::vec3(0.0f, 0.5f * h, 0.0f), {w, h, d}, wall);
    // A box turned 45 degrees about the track's axis: its upper half is the gable roof.
    const float r = 0.75f * w;
    p.part(Shape::Roof, at + glm::vec3(0.0f, h, 0.0f), {r, r, d + 0.6f},
           roofs[static_cast<std::size_t>(p.dice.pick(3))], true,
           glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // Door and windows on the side that faces the track: panels just off the wall, as only their
    // fronts are ever seen (two triangles each instead of a dozen).
    const float front = at.x - side * (0.5f * w + 0.05f);
    const glm::quat facing = glm::angleAxis(glm::radians(side * 90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    p.part(Shape::Top, {front, 1.0f, at.z}, {2.0f, 1.0f, 1.1f}, kWood * 0.8f, false, facing, Detail::Near);
    for (float dz : {-0.3f * d, 0.3f * d})
        p.part(Shape::Top, {front, 0.62f * h, at.z + dz}, {0.9f, 1.0f, 0.9f}, {0.35f, 0.5f, 0.65f}, false,
               facing, Detail::Near);
}

void village(Patch& p) {
    const int houses = p.length > 20.0f ? 3 : 2;
    for (float side : kSides) {
        // The road beside the land, not over it.
        p.strip(side, kLandInner, kLandObjectsFrom - 2.0f, kLandY, p.ground() * 0.97f);
        p.strip(side, kLandObjectsFrom - 2.0f, kLandObjectsFrom + 1.0f, kCoverY,
                glm::mix(p.ground(), glm::vec3(0.62f, 0.58f, 0.52f), 0.7f));
        p.strip(side, kLandObjectsFrom + 1.0f, kLandOuter, kLandY, p.ground() * 0.97f);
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
        p.strip(side, kLandInner, kLandOuter, kLandY, p.ground() * 0.8f);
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
        p.strip(side, kLandInner, kLandOuter, kLandY, p.ground() * 0.9f);
        // A hill far out, sunk into the ground so only its crown shows. Its shadow would fall on the
        // far land behind it, yet cover a wide stretch of the sun's map: it throws none.
        const glm::vec3 hillAt{side * p.dice.range(50.0f, 75.0f), 0.0f, p.along(p.dice.range(0.3f, 0.7f))};
        const glm::vec3 hillSize{p.dice.range(30.0f, 45.0f), p.dice.range(14.0f, 26.0f),
                                 p.length + p.dice.range(4.0f, 14.0f)};
        const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
        p.part(Shape::Hill, hillAt, hillSize, p.ground() * 0.85f, false, upright, Detail::Near);
        p.part(Shape::FarHill, hillAt, hillSize, p.ground() * 0.85f, false, upright, Detail::Far);
        const int stones = static_cast<int>(p.length / 4.0f);
        for (int k = 0; k < stones; ++k) {
            const float s = p.dice.range(0.8f, 3.2f);
            const glm::vec3 at{side * p.dice.range(kLandObjectsFrom, 40.0f), 0.3f * s,
                               p.along(p.dice.range(0.0f, 1.0f))};
            const glm::vec3 size{s * p.dice.range(0.8f, 1.5f), s, s * p.dice.range(0.8f, 1.4f)};
            const glm::vec3 colour = rock * p.dice.range(0.85f, 1.1f);
            const float pitch = p.dice.range(-20.0f, 20.0f), yaw = p.dice.range(0.0f, 90.0f);
            const float roll = p.dice.range(-20.0f, 20.0f);
            p.part(Shape::Box, at, size, colour, true, glm::quat(glm::radians(glm::vec3(pitch, yaw, roll))));
        }
    }
}

void lake(Patch& p) {
    const glm::vec3 water = glm::mix(p.colours.sky, glm::vec3(0.10f, 0.30f, 0.45f), 0.55f);
    const glm::vec3 sand = glm::mix(p.ground(), glm::vec3(0.86f, 0.80f, 0.60f), 0.55f);
    const glm::vec3 reed = glm::mix(p.ground(), glm::vec3(0.30f, 0.45f, 0.15f), 0.5f);
    for (float side : kSides) {
        p.strip(side, kLandInner, kLandObjectsFrom + 1.0f, kLandY, sand);
        p.strip(side, kLandObjectsFrom + 1.0f, 80.0f, kLandY, water);
        p.strip(side, 80.0f, kLandOuter, kLandY, p.ground() * 0.9f);
        for (int k = 0; k < static_cast<int>(p.length / 5.0f); ++k)
            p.small(Shape::Block,
                    {side * p.dice.range(kLandObjectsFrom + 0.5f, kLandObjectsFrom + 3.0f), 0.6f,
                     p.along(p.dice.range(0.0f, 1.0f))},
                    {0.12f, 1.2f, 0.12f}, reed);
        if (p.dice.range(0.0f, 1.0f) < 0.5f) {
            // A jetty out into the water.
            const float z = p.along(p.dice.range(0.3f, 0.7f));
            p.part(Shape::Box, {side * (kLandObjectsFrom + 5.0f), 0.35f, z}, {9.0f, 0.15f, 1.6f}, kWood);
            for (float dx : {1.0f, 5.0f, 9.0f})
                p.small(Shape::Block, {side * (kLandObjectsFrom + dx), 0.2f, z}, {0.2f, 0.6f, 0.2f},
                        kWood * 0.7f);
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
        p.strip(side, kLandInner, kLandOuter, kLandY, p.ground() * 0.95f);
        // Three steps rising away from the track, each with spectators in a row.
        for (int step = 0; step < 3; ++step) {
            const float x = side * (kLandObjectsFrom + 2.0f + 2.0f * static_cast<float>(step));
            const float h = 0.8f * static_cast<float>(step + 1);
            p.part(Shape::Block, {x, 0.5f * h, -0.5f * p.length}, {2.0f, h, rowLength}, seat);
            glm::vec3 crowd(0.0f);
            int fans = 0;
            for (float z = -p.length + 1.5f; z < -0.5f; z += 2.4f + p.dice.range(0.0f, 1.6f)) {
                const glm::vec3 shirt = shirts[static_cast<std::size_t>(p.dice.pick(5))];
                p.small(Shape::Block, {x, h + 0.4f, z}, {0.45f, 0.8f, 0.45f}, shirt);
                crowd += shirt;
                ++fans;
            }
            // From afar the row of fans is one band in their mixed colours.
            if (fans > 0)
                p.part(Shape::Block, {x, h + 0.3f, -0.5f * p.length}, {0.45f, 0.6f, rowLength - 2.0f},
                       crowd / static_cast<float>(fans), false, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                       Detail::Far);
        }
        p.part(Shape::Box, {side * (kLandObjectsFrom + 4.0f), 4.4f, -0.5f * p.length},
               {7.0f, 0.2f, rowLength}, seat * 0.7f);
        // Flags on poles along the verge.
        const float poleX = side * (kLandObjectsFrom - 2.5f);
        for (float z = -p.length + 0.5f * 8.0f; z < 0.0f; z += 8.0f) {
            p.part(Shape::Block, {poleX, 3.0f, z}, {0.12f, 6.0f, 0.12f}, glm::vec3(0.9f));
            p.part(Shape::Box, {poleX, 5.5f, z + 0.8f}, {0.05f, 0.9f, 1.5f},
                   shirts[static_cast<std::size_t>(p.dice.pick(3))], false);
        }
    }
}

std::uint32_t seedOf(const LevelLandScapePatch& patch) {
    // Multiplied unsigned: the same seeds as before, without a signed overflow beyond z 29.
    return static_cast<std::uint32_t>(static_cast<int>(std::floor(patch.fromZ))) * 73856093u ^
           (static_cast<std::uint32_t>(patch.kind) + 1u) * 19349663u;
}

} // namespace

eng::GameObject& buildLandScapePatch(eng::Scene& scene, const LevelLandScapePatch& patch,
                                     const LandColours& colours) {
    eng::Scene::BuildBatch batch(scene);
    eng::GameObject& root = scene.createObject("LandScapePatch");
    root.transform().setPosition({0.0f, 0.0f, patch.toZ});
    Patch p{patch.toZ - patch.fromZ, colours, Dice(seedOf(patch)), {}, {}, {}, {}};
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
    eng::MeshRenderer& look = root.addComponent<eng::MeshRenderer>();
    std::tie(look.mesh, look.farMesh) = p.build();
    look.farFrom = kFarDetailFrom;
    look.shadowMesh = p.shadow.build();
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
