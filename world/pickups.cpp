#include "world/pickups.h"

#include "audio/sound_manager.h"
#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "ui/game_bar_manager.h"

namespace game {
namespace {

void playCoinSound() {
    if (SoundManager::instance)
        SoundManager::instance->PlayBonus(enumSoundType::LOOT_COIN);
}

// Adds to the run's coins and asks the HUD to show the new sum.
void payRunCoins(int amount) {
    if (!GameParameter::instace || !GameParameter::instace->PayRunCoins(amount, CoinSource::PICKUPS))
        return;
    GameParameter::instace->iUpdateHut = 1;
    if (GameBarManager::instance)
        GameBarManager::instance->FlyCoins(amount);
}

// The pickup's pulse, with the gamepad rumble, owned by the pickup.
void selectionPulse(eng::Component& owner) {
    if (eng::Engine* engine = owner.engine())
        engine->haptics().haptic(eng::HapticType::Selection, false, true, &owner);
}

} // namespace

int jackPodCoins(enumJackPodType type) {
    switch (type) {
    case enumJackPodType::JACK_POD_100:
        return 100;
    case enumJackPodType::JACK_POD_50:
        return 50;
    case enumJackPodType::JACK_POD_25:
        return 25;
    }
    return 0;
}

void BonusJackPod::onStart() {
    if (m_JackPod_Off)
        m_JackPod_Off->setActive(true);
    if (m_JackPod_On)
        m_JackPod_On->setActive(false);
}

void BonusJackPod::onTriggerEnter(eng::Collider& other) {
    if (other.tag() != tag::kBall || b_EnterTriger)
        return;
    b_EnterTriger = true;
    if (m_JackPod_Off)
        m_JackPod_Off->setActive(false);
    if (m_JackPod_On)
        m_JackPod_On->setActive(true);
    playCoinSound();
    payRunCoins(jackPodCoins(en_JackPodType));
}

void LootNitro::onTriggerEnter(eng::Collider& other) {
    if (other.tag() != tag::kPlayerBound || b_EnterTriger)
        return;
    b_EnterTriger = true;
    InstantStart();
}

void LootNitro::InstantStart() {
    selectionPulse(*this);
    playCoinSound();
    scene().destroy(gameObject());
}

void BonusLoot::onTriggerEnter(eng::Collider& other) {
    if ((other.tag() != tag::kPlayerBound && other.tag() != tag::kBall) || b_EnterTriger)
        return;
    b_EnterTriger = true;
    selectionPulse(*this);
    // A nitro taken already is skipped: by its own trigger (flag set), destroyed (the handle is empty)
    // or on its way out this frame (its component is no longer found).
    if (eng::GameObject* sub = m_SubBonus.get()) {
        LootNitro* nitro = sub->getComponent<LootNitro>();
        if (nitro && !nitro->b_EnterTriger)
            nitro->InstantStart();
    }
    SetDestroy();
}

void BonusLoot::SetDestroy() {
    if (en_LootType == enumLootType::LOOT_COIN) {
        playCoinSound();
        payRunCoins(1);
    }
    scene().destroy(gameObject());
}

} // namespace game
