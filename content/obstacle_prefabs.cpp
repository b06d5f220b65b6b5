#include "content/obstacle_prefabs.h"

#include "content/primitives.h"
#include "platform/anim/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_look.h"
#include "world/debris_cleaner.h"
#include "world/destructibles.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace content {
namespace {

// Pieces settle from a tumble quickly, and a slow one is let fall asleep early: a broken wall is
// hundreds of bodies, and only the ones still moving should cost anything.
constexpr float kPieceSleepThreshold = 1.0f;
constexpr float kPieceAngularDrag = 0.6f;

constexpr glm::vec4 kWood{0.62f, 0.42f, 0.22f, 1.0f};
constexpr glm::vec4 kDarkWood{0.42f, 0.27f, 0.13f, 1.0f};
constexpr glm::vec4 kBarrelWood{0.55f, 0.33f, 0.16f, 1.0f};
constexpr glm::vec4 kHoop{0.30f, 0.30f, 0.32f, 1.0f};
constexpr glm::vec4 kStone{0.55f, 0.55f, 0.54f, 1.0f};

// A small deterministic variation, so neighbouring pieces never share one flat colour.
float hashed(int a, int b) {
    // Multiplied unsigned: the same bits as before, without a signed overflow on wide walls.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffu) / 255.0f;
}

glm::vec4 shaded(const glm::vec4& base, float s) {
    return {base.r * s, base.g * s, base.b * s, base.a};
}

struct PieceLook {
    eng::PrimitiveType mesh = eng::PrimitiveType::Box;
    glm::vec3 at{0.0f};
    glm::vec3 size{1.0f};
    glm::vec3 eulerDegrees{0.0f};
    glm::vec4 colour{1.0f};
    float mass = 1.0f;
};

void placeAndDraw(eng::GameObject& o, const PieceLook& look) {
    o.transform().setLocalPosition(look.at);
    o.transform().setLocalEulerAngles(look.eulerDegrees);
    o.transform().setLocalScale(look.size);
    o.addComponent<eng::MeshRenderer>(look.mesh, look.colour);
}

// A piece held inside its intact obstacle: kinematic (it rides along if the obstacle moves),
// passing through everything, its collider off until the break switches it on.
eng::GameObject& heldPiece(eng::Scene& scene, const char* name, eng::Transform& parent,
                           const PieceLook& look) {
    eng::GameObject& o = scene.createObject(name, &parent);
    placeAndDraw(o, look);
    auto& body = o.addComponent<eng::Rigidbody>();
    body.setMass(look.mass * kPieceMassScale);
    body.setKinematic(true);
    body.setDetectCollisions(false);
    body.setSleepThreshold(kPieceSleepThreshold);
    body.setAngularDrag(kPieceAngularDrag);
    o.addComponent<eng::BoxCollider>().setEnabled(false);
    return o;
}

// A piece of a debris copy: a body from its first frame.
eng::Rigidbody& loosePiece(eng::Scene& scene, const char* name, eng::Transform& parent,
                           const PieceLook& look) {
    eng::GameObject& o = scene.createObject(name, &parent);
    placeAndDraw(o, look);
    o.addComponent<eng::BoxCollider>();
    auto& body = o.addComponent<eng::Rigidbody>();
    body.setMass(look.mass * kPieceMassScale);
    body.setSleepThreshold(kPieceSleepThreshold);
    body.setAngularDrag(kPieceAngularDrag);
    return body;
}

eng::BoxCollider& triggerVolume(eng::GameObject& o, const glm::vec3& centre, const glm::vec3& size) {
    auto& box = o.addComponent<eng::BoxCollider>();
    box.setCenter(centre);
    box.setSize(size);
    box.setTrigger(true);
    return box;
}

// A burst of dust that drifts up and fades, then takes its object away.
class DustPuff : public eng::Component {
public:
    eng::ParticleSystem* m_Dust = nullptr;
    int i_Count = 40;
    float f_Life = 1.4f;
    void onStart() override {
        if (m_Dust)
            m_Dust->emit(i_Count);
        after(f_Life, [this] { scene().destroy(gameObject()); });
    }
};

eng::GameObject& buildPuff(eng::Scene& scene) {
    eng::GameObject& root = scene.createObject("DustPuff");
    eng::GameObject& dust = scene.createObject("Dust", &root.transform());
    dust.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f}); // forward is up
    eng::ParticleSettings s;
    s.maxParticles = 48;
    s.emitting = false;
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 1.2f;
    s.speedMin = 0.8f;
    s.speedMax = 2.4f;
    s.coneAngle = 75.0f;
    s.startSize = 0.35f;
    s.endSize = 1.3f;
    s.startColor = {0.78f, 0.68f, 0.52f, 0.75f};
    s.endColor = {0.86f, 0.82f, 0.74f, 0.0f};
    s.acceleration = {0.0f, -0.6f, 0.0f};
    auto& particles = dust.addComponent<eng::ParticleSystem>(s);
    dust.addComponent<eng::ParticleLook>(eng::ParticleBlend::Alpha);
    auto& puff = root.addComponent<DustPuff>();
    puff.m_Dust = &particles;
    puff.f_Life = s.lifetimeMax + 0.1f;
    return root;
}

// Staves and lids of a burst barrel around the debris centre, which lies a metre above the barrel's
// foot; they are pushed outwards on the first frame.
eng::GameObject& buildBarrelDebris(eng::Scene& scene, eng::Handle<game::DebrisCleaner> cleaner) {
    eng::GameObject& root = scene.createObject("BarrelDebris");
    auto& debris = root.addComponent<game::DestroyableDebris>();
    debris.b_Explode = true;
    debris.f_ImpulsDelta = 9.0f;
    constexpr int kStaves = 8;
    constexpr float kRadius = 0.36f;
    for (int i = 0; i < kStaves; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / kStaves;
        const float a = glm::radians(angle);
        PieceLook stave{eng::PrimitiveType::Box,
                        {kRadius * std::sin(a), -0.45f, kRadius * std::cos(a)},
                        {0.24f, 1.0f, 0.07f},
                        {0.0f, angle, 0.0f},
                        shaded(kBarrelWood, 0.85f + 0.3f * hashed(i, 7)),
                        1.5f};
        debris.m_Rigidbodies.emplace_back(&loosePiece(scene, "Stave", root.transform(), stave));
    }
    for (float y : {-0.9f, 0.0f}) {
        PieceLook lid{
            eng::PrimitiveType::Cylinder, {0.0f, y, 0.0f}, {0.42f, 0.05f, 0.42f}, {}, kDarkWood, 1.0f};
        debris.m_Rigidbodies.emplace_back(&loosePiece(scene, "Lid", root.transform(), lid));
    }
    if (game::DebrisCleaner* c = cleaner.get())
        c->Add(root);
    return root;
}

eng::GameObject& buildCrate(eng::Scene& scene, const LevelObject& data, game::DebrisCleaner* cleaner) {
    constexpr float kSize = 1.4f, kThick = 0.1f;
    constexpr float kPlankHeight = kSize / 3.0f - 0.03f;
    eng::GameObject& root = scene.createObject("Crate");
    root.transform().setLocalPosition(data.position);
    auto& crate = root.addComponent<game::ComplexDestroyable>();
    auto plank = [&](const PieceLook& look) {
        crate.m_ComplexObject.emplace_back(&heldPiece(scene, "Plank", root.transform(), look));
    };
    int n = 0;
    for (int level = 0; level < 3; ++level) {
        const float y = (level + 0.5f) * (kSize / 3.0f);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec4 c = shaded(kWood, 0.85f + 0.3f * hashed(level, ++n));
            plank({eng::PrimitiveType::Box,
                   {0.0f, y, side * (kSize - kThick) * 0.5f},
                   {kSize, kPlankHeight, kThick},
                   {},
                   c,
                   2.0f});
            plank({eng::PrimitiveType::Box,
                   {side * (kSize - kThick) * 0.5f, y, 0.0f},
                   {kThick, kPlankHeight, kSize - 2.0f * kThick - 0.02f},
                   {},
                   shaded(c, 0.95f),
                   2.0f});
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float x = (i - 1) * (kSize / 3.0f);
        plank({eng::PrimitiveType::Box,
               {x, kSize - kThick * 0.5f, 0.0f},
               {kSize / 3.0f - 0.03f, kThick, kSize - 2.0f * kThick - 0.02f},
               {},
               shaded(kWood, 0.9f + 0.2f * hashed(9, i)),
               2.0f});
    }
    // Diagonal braces on the outside of the front and back.
    for (float side : {-1.0f, 1.0f})
        plank({eng::PrimitiveType::Box,
               {0.0f, kSize * 0.5f, side * (kSize * 0.5f + 0.045f)},
               {kSize * 1.2f, 0.16f, 0.07f},
               {0.0f, 0.0f, side * 45.0f},
               kDarkWood,
               2.0f});
    crate.en_CoinsReward = static_cast<game::enum_CoinsReward>(data.reward);
    crate.en_CrashSound = static_cast<game::enum_CrashSound>(data.crashSound);
    triggerVolume(root, {0.0f, kSize * 0.5f, 0.0f}, {kSize + 0.8f, kSize + 0.4f, kSize + 0.8f});
    if (cleaner)
        cleaner->Watch(crate);
    return root;
}

eng::GameObject& buildStone(eng::Scene& scene, const LevelObject& data, game::DebrisCleaner* cleaner) {
    eng::GameObject& root = scene.createObject("Stone");
    root.transform().setLocalPosition(data.position);
    auto& stone = root.addComponent<game::ComplexDestroyable>();
    // A rough boulder of chunks: four at the foot, three above, one on top, each a little smaller
    // than its cell and turned about the vertical, so none overlaps a neighbour.
    struct Cell {
        glm::vec3 at;
        float size;
    };
    const Cell cells[] = {{{-0.42f, 0.36f, -0.42f}, 0.78f}, {{0.42f, 0.36f, -0.42f}, 0.78f},
                          {{-0.42f, 0.36f, 0.42f}, 0.78f},  {{0.42f, 0.36f, 0.42f}, 0.78f},
                          {{-0.38f, 1.06f, -0.2f}, 0.62f},  {{0.38f, 1.06f, -0.2f}, 0.62f},
                          {{0.0f, 1.06f, 0.42f}, 0.62f},    {{0.0f, 1.62f, 0.05f}, 0.5f}};
    int i = 0;
    for (const Cell& cell : cells) {
        const float r = hashed(i, 3);
        const glm::vec3 size{cell.size * (0.92f + 0.1f * r), cell.size * (0.85f + 0.12f * hashed(i, 5)),
                             cell.size * (0.9f + 0.08f * hashed(i, 8))};
        PieceLook chunk{eng::PrimitiveType::Box,
                        cell.at,
                        size,
                        {0.0f, -12.0f + 24.0f * r, 0.0f},
                        shaded(kStone, 0.82f + 0.3f * hashed(i, 11)),
                        14.0f};
        stone.m_ComplexObject.emplace_back(&heldPiece(scene, "Chunk", root.transform(), chunk));
        ++i;
    }
    stone.en_CoinsReward = static_cast<game::enum_CoinsReward>(data.reward);
    stone.en_CrashSound = static_cast<game::enum_CrashSound>(data.crashSound);
    triggerVolume(root, {0.0f, 0.95f, 0.0f}, {2.5f, 2.3f, 2.5f});
    if (cleaner)
        cleaner->Watch(stone);
    return root;
}

eng::GameObject& buildBarrel(eng::Scene& scene, const LevelObject& data, game::DebrisCleaner* cleaner) {
    eng::GameObject& root = scene.createObject("Barrel");
    root.transform().setLocalPosition(data.position);
    // The intact look is a child, so bursting it leaves the root (and what it has paid) in place.
    eng::GameObject& intact = scene.createObject("Intact", &root.transform());
    eng::MeshRenderer& body = primitive(scene, "Body", eng::PrimitiveType::Cylinder, {0.0f, 0.55f, 0.0f},
                                        kBarrelWood, &intact.transform());
    body.transform().setLocalScale({0.8f, 1.1f, 0.8f});
    for (float y : {0.22f, 0.88f}) {
        eng::MeshRenderer& hoop = primitive(scene, "Hoop", eng::PrimitiveType::Cylinder, {0.0f, y, 0.0f},
                                            kHoop, &intact.transform());
        hoop.transform().setLocalScale({0.84f, 0.07f, 0.84f});
    }
    eng::MeshRenderer& lid = primitive(scene, "Lid", eng::PrimitiveType::Cylinder, {0.0f, 1.105f, 0.0f},
                                       kDarkWood, &intact.transform());
    lid.transform().setLocalScale({0.7f, 0.02f, 0.7f});
    triggerVolume(root, {0.0f, 0.6f, 0.0f}, {1.3f, 1.4f, 1.3f});

    // The driver's touch ("Player") bursts it into debris; the vehicle ("Ufo") is paid for it and
    // hears its crash.
    auto& destroyable = root.addComponent<game::Destroyable>();
    destroyable.m_Destroyable = &intact;
    destroyable.m_DestroySfx = buildPuff;
    eng::Handle<game::DebrisCleaner> cleanerHandle(cleaner);
    destroyable.m_DestroyableDebris = [cleanerHandle](eng::Scene& s) -> eng::GameObject& {
        return buildBarrelDebris(s, cleanerHandle);
    };
    // The copies the burst lets out, made now so the burst makes no objects.
    eng::GameObject& puff = buildPuff(scene);
    puff.setActive(false);
    destroyable.m_SfxReady = &puff;
    eng::GameObject& ready = buildBarrelDebris(scene, {});
    ready.setActive(false);
    destroyable.m_DebrisReady = &ready;
    destroyable.m_Cleaner = cleanerHandle;
    if (cleaner)
        cleaner->Expect(1);
    auto& payer = root.addComponent<game::ComplexDestroyable>();
    payer.en_CoinsReward = static_cast<game::enum_CoinsReward>(data.reward);
    payer.en_CrashSound = static_cast<game::enum_CrashSound>(data.crashSound);
    return root;
}

} // namespace

eng::GameObject& buildBrickWall(eng::Scene& scene, const LevelWall& data, game::DebrisCleaner* cleaner) {
    eng::GameObject& root = scene.createObject("BrickWall");
    root.transform().setLocalPosition({data.x, 0.0f, data.z});
    auto& wall = root.addComponent<game::WallTrigers>();
    const float width = data.columns * kBrickLength;
    const float height = data.rows * kBrickHeight;
    for (int row = 0; row < data.rows; ++row) {
        // Running bond: every other row is shifted by half a brick.
        const float offset = (row % 2 == 0 ? -0.25f : 0.25f) * kBrickLength;
        for (int column = 0; column < data.columns; ++column) {
            const float s = 0.86f + 0.28f * hashed(column, row);
            PieceLook brick{
                eng::PrimitiveType::Box,
                {-0.5f * width + offset + (column + 0.5f) * kBrickLength, (row + 0.5f) * kBrickHeight, 0.0f},
                {kBrickLength - 0.04f, kBrickHeight - 0.02f, kBrickDepth},
                {},
                {0.66f * s, 0.26f * s, 0.18f * s, 1.0f},
                kBrickMass};
            eng::GameObject& piece = heldPiece(scene, "Brick", root.transform(), brick);
            piece.addComponent<game::WallBrick>();
            wall.m_ComplexObject.emplace_back(&piece);
        }
    }
    // The bricks are freed as a compound: they leave the wall object, so a moving wall does not drag
    // its broken bricks along.
    wall.b_ComplexObject = true;
    wall.en_CoinsReward = static_cast<game::enum_CoinsReward>(data.reward);
    wall.en_CrashSound = static_cast<game::enum_CrashSound>(data.crashSound);
    wall.b_Movable = data.velocity != glm::vec3(0.0f);
    wall.v_MovableDirect = data.velocity;
    // Deeper than the wall, so the bricks are bodies before the vehicle reaches them.
    wall.m_Trigger = &triggerVolume(root, {0.0f, 0.5f * height, 0.0f},
                                    {width + kBrickLength + 0.4f, height + 0.6f, kBrickDepth + 2.0f});
    if (cleaner)
        cleaner->Watch(wall);
    return root;
}

namespace {

struct ObstacleBuilder {
    LevelObjectKind value;
    eng::GameObject& (*build)(eng::Scene&, const LevelObject&, game::DebrisCleaner*);
};

// One row per kind, in the order of kLevelObjectKinds, which names them.
constexpr ObstacleBuilder kObstacleBuilders[] = {
    {LevelObjectKind::Crate, buildCrate},
    {LevelObjectKind::Barrel, buildBarrel},
    {LevelObjectKind::Stone, buildStone},
};
static_assert(std::size(kObstacleBuilders) == std::size(kLevelObjectKinds) &&
                  game::inValueOrder(kObstacleBuilders),
              "every object kind needs its builder, in the order of kLevelObjectKinds");

} // namespace

eng::GameObject& buildObstacle(eng::Scene& scene, const LevelObject& object, game::DebrisCleaner* cleaner) {
    return kObstacleBuilders[static_cast<std::size_t>(object.kind)].build(scene, object, cleaner);
}

} // namespace content
