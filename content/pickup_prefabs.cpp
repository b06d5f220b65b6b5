/*
 * Builds the three kinds of pickup as small object trees and picks the builder for a level's
 * record. Each builder makes an unparented root at the given position to hold the trigger box and
 * the game component, while the visible meshes hang below it in child objects. buildPickup uses
 * the kind's numeric value as a row index, and that row passes on the fields its builder needs. A
 * loot record can also run the nitro builder, which puts two roots in the scene; the coin's is the
 * one returned.
 */
#include "content/pickup_prefabs.h"

#include "camera/bobbing_ufo.h"
#include "content/primitives.h"
#include "core/named_values.h"
#include "platform/physics/collider.h"

#include <cstddef>
#include <iterator>

namespace content {
namespace {

constexpr glm::vec4 kGold{0.98f, 0.78f, 0.18f, 1.0f};
constexpr glm::vec4 kDimGold{0.55f, 0.50f, 0.42f, 1.0f};
constexpr glm::vec4 kNitroBlue{0.15f, 0.55f, 1.0f, 1.0f};
constexpr glm::vec4 kNitroCap{0.85f, 0.88f, 0.92f, 1.0f};

// A coin-like disc standing across the track (the cylinder's axis turned to z).
eng::MeshRenderer& disc(eng::Scene& scene, const char* name, eng::Transform& parent, float diameter,
                        float thickness, const glm::vec4& color) {
    eng::MeshRenderer& m = primitive(scene, name, eng::PrimitiveType::Cylinder, {0, 0, 0}, color, &parent);
    m.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // Scale acts along the cylinder's own axes, before the turn, so the thickness goes in y
    // although the finished disc is thin along z.
    m.transform().setLocalScale({diameter, thickness, diameter});
    return m;
}

eng::BoxCollider& triggerBox(eng::GameObject& o, const glm::vec3& size) {
    auto& box = o.addComponent<eng::BoxCollider>();
    box.setSize(size);
    box.setTrigger(true);
    return box;
}

} // namespace

eng::GameObject& buildJackpot(eng::Scene& scene, const glm::vec3& at, game::enumJackPodType type) {
    eng::GameObject& root = scene.createObject("Jackpot");
    root.transform().setLocalPosition(at);
    // The bigger the prize, the bigger the target.
    const float size = type == game::enumJackPodType::JACK_POD_100  ? 3.2f
                       : type == game::enumJackPodType::JACK_POD_50 ? 2.6f
                                                                    : 2.0f;
    eng::GameObject& off = scene.createObject("Off", &root.transform());
    disc(scene, "Ring", off.transform(), size, 0.25f, kDimGold);
    // Thicker than the ring, 0.3 against 0.25, so it stands out of both faces instead of being
    // buried; at size 3.2 it is 1.76 across.
    disc(scene, "Centre", off.transform(), size * 0.55f, 0.3f, {0.85f, 0.30f, 0.25f, 1.0f});
    eng::GameObject& on = scene.createObject("On", &root.transform());
    disc(scene, "Ring", on.transform(), size, 0.25f, kGold);
    disc(scene, "Centre", on.transform(), size * 0.55f, 0.3f, {1.0f, 0.95f, 0.55f, 1.0f});
    // Shares `size` with the ring, so changing a prize's size changes what is seen and what can be
    // hit together.
    triggerBox(root, {size, size, 1.0f});
    auto& jackpot = root.addComponent<game::BonusJackPod>();
    jackpot.en_JackPodType = type;
    jackpot.m_JackPod_Off = &off;
    jackpot.m_JackPod_On = &on;
    return root;
}

eng::GameObject& buildNitro(eng::Scene& scene, const glm::vec3& at) {
    eng::GameObject& root = scene.createObject("Nitro");
    root.transform().setLocalPosition(at);
    eng::GameObject& look = scene.createObject("Look", &root.transform());
    // Spin sits on the child, so the trigger box on the root does not turn with the can.
    look.addComponent<Spin>().degreesPerSecond = 90.0f;
    eng::MeshRenderer& can =
        primitive(scene, "Can", eng::PrimitiveType::Cylinder, {0, 0, 0}, kNitroBlue, &look.transform());
    can.transform().setLocalScale({0.5f, 0.45f, 0.5f});
    eng::MeshRenderer& cap =
        primitive(scene, "Cap", eng::PrimitiveType::Cylinder, {0, 0.5f, 0}, kNitroCap, &look.transform());
    cap.transform().setLocalScale({0.25f, 0.08f, 0.25f});
    look.addComponent<game::bobbingUFO>().floatStrength = 0.3f;
    triggerBox(root, {1.4f, 1.8f, 1.4f});
    root.addComponent<game::LootNitro>();
    return root;
}

eng::GameObject& buildLoot(eng::Scene& scene, const glm::vec3& at, bool withNitro) {
    eng::GameObject& root = scene.createObject("Loot");
    root.transform().setLocalPosition(at);
    eng::GameObject& look = scene.createObject("Look", &root.transform());
    // The spin must be on this parent: the disc's local y is its own round axis, and turning about
    // that would hardly show.
    look.addComponent<Spin>().degreesPerSecond = 120.0f;
    disc(scene, "Coin", look.transform(), 0.9f, 0.12f, kGold);
    triggerBox(root, {1.6f, 1.6f, 1.6f});
    auto& loot = root.addComponent<game::BonusLoot>();
    // The canister is a root of its own, so it needs a full scene position (a coin at height 1
    // puts it at 2.8) and does not follow if the coin is moved later.
    if (withNitro)
        loot.m_SubBonus = &buildNitro(scene, at + glm::vec3(0.0f, 1.8f, 0.0f));
    return root;
}

namespace {

struct PickupBuilder {
    LevelPickupKind value;
    eng::GameObject& (*build)(eng::Scene&, const LevelPickup&);
};

// One row per kind, in the order of kLevelPickupKinds, which names them.
constexpr PickupBuilder kPickupBuilders[] = {
    {LevelPickupKind::Jackpot,
     [](eng::Scene& scene, const LevelPickup& p) -> eng::GameObject& {
         // A value that matches neither the 100 nor the 50 type still builds, at the smallest
         // size, 2.0.
         return buildJackpot(scene, p.position, static_cast<game::enumJackPodType>(p.jackpot));
     }},
    {LevelPickupKind::Loot,
     [](eng::Scene& scene, const LevelPickup& p) -> eng::GameObject& {
         return buildLoot(scene, p.position, p.withNitro);
     }},
    {LevelPickupKind::Nitro,
     [](eng::Scene& scene, const LevelPickup& p) -> eng::GameObject& {
         return buildNitro(scene, p.position);
     }},
};
// buildPickup finds a row by position alone, so a missing or swapped row would build the wrong
// pickup; this stops the compile instead.
static_assert(std::size(kPickupBuilders) == std::size(kLevelPickupKinds) &&
                  game::inValueOrder(kPickupBuilders),
              "every pickup kind needs its builder, in the order of kLevelPickupKinds");

} // namespace

eng::GameObject& buildPickup(eng::Scene& scene, const LevelPickup& pickup) {
    // No range check here: the kind must be one of those in the table.
    return kPickupBuilders[static_cast<std::size_t>(pickup.kind)].build(scene, pickup);
}

} // namespace content
