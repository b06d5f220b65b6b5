// Pickup prefabs: every kind a level file names builds its own pickup, with the data of its row.
#include "content/pickup_prefabs.h"

#include "audio/audio_fixture.h"
#include "world/pickups.h"

#include <gtest/gtest.h>

namespace content {
namespace {

class PickupPrefabTest : public test::AudioWorld {};

// A row of the builders' table that pointed at another kind's builder would still be in the kinds'
// order: only building each kind shows it.
TEST_F(PickupPrefabTest, EveryKindBuildsItsOwnPickup) {
    struct Case {
        LevelPickup pickup;
        const char* root;
        bool (*wired)(eng::GameObject&);
    };
    const Case cases[] = {
        {{LevelPickupKind::Jackpot, {0, 3, 10}, static_cast<int>(game::enumJackPodType::JACK_POD_50), false},
         "Jackpot",
         [](eng::GameObject& o) {
             auto* jackpot = o.getComponent<game::BonusJackPod>();
             return jackpot && jackpot->en_JackPodType == game::enumJackPodType::JACK_POD_50;
         }},
        {{LevelPickupKind::Loot, {0, 1, 20}, 0, true},
         "Loot",
         [](eng::GameObject& o) {
             auto* loot = o.getComponent<game::BonusLoot>();
             return loot && loot->m_SubBonus && loot->m_SubBonus->getComponent<game::LootNitro>();
         }},
        {{LevelPickupKind::Nitro, {0, 1, 30}, 0, false},
         "Nitro",
         [](eng::GameObject& o) { return o.getComponent<game::LootNitro>() != nullptr; }},
    };
    ASSERT_EQ(std::size(cases), std::size(kLevelPickupKinds)) << "a case for every kind";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        eng::GameObject& o = buildPickup(engine.scene(), c.pickup);
        EXPECT_EQ(o.name(), c.root);
        EXPECT_EQ(o.transform().localPosition(), c.pickup.position);
        EXPECT_TRUE(c.wired(o));
    }
}

} // namespace
} // namespace content
