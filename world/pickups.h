// Things the player collects rather than breaks: jackpot targets hit by the thrown driver, coin loot
// and nitro pickups. Each reacts once, in its trigger-entry callback; loot and nitro remove their own
// object, which the engine destroys at the end of the frame.
#pragma once

#include "core/level_enums.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

#include <cstdint>

namespace game {

// Coins a jackpot of this type pays; 0 for a value outside the enumeration.
int jackPodCoins(enumJackPodType type);

enum class enumLootType : std::int32_t {
    LOOT_COIN = 0,
};

class BonusJackPod : public eng::Component {
public:
    enumJackPodType en_JackPodType = enumJackPodType::JACK_POD_25;
    eng::GameObject* m_JackPod_Off = nullptr; // look before the hit
    eng::GameObject* m_JackPod_On = nullptr;  // look after it
    bool b_BallDestory = true;

    void onStart() override;
    void onTriggerEnter(eng::Collider& other) override;

    bool entered() const { return b_EnterTriger; }

private:
    bool b_EnterTriger = false;
};

class LootNitro : public eng::Component {
public:
    bool b_EnterTriger = false;

    void onTriggerEnter(eng::Collider& other) override;
    // Takes the nitro at once, for a loot that carries it; leaves b_EnterTriger as it is.
    void InstantStart();
};

class BonusLoot : public eng::Component {
public:
    bool b_EnterTriger = false;
    enumLootType en_LootType = enumLootType::LOOT_COIN;
    // A nitro taken together with the loot. Checked, because the nitro may have been taken (and
    // destroyed) on its own before the loot is.
    eng::Handle<eng::GameObject> m_SubBonus;

    void onTriggerEnter(eng::Collider& other) override;
    void SetDestroy();
};

} // namespace game
