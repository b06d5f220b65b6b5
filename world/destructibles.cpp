#include "world/destructibles.h"

#include "audio/sound_manager.h"
#include "camera/camera_effects.h"
#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/scene/transform.h"
#include "ui/game_bar_manager.h"
#include "vehicle/ufo.h"
#include "world/debris_cleaner.h"

#include <array>
#include <optional>

namespace game {
namespace {

constexpr std::array<int, 9> kCoinTable{10, 25, 50, 75, 100, 150, 200, 250, 300};

void showCoinPopUp(int coins) {
    if (GameBarManager::instance)
        GameBarManager::instance->SetPopUpNumber(coins);
}

// The vehicle's colliders sit on its own object or on parts of it.
void releaseDriverOf(eng::Collider& vehicleCollider) {
    if (Ufo* ufo = vehicleCollider.gameObject().getComponentInParent<Ufo>())
        ufo->ReleaseRagDol();
}

// Whether it paid: once the results are up a late hit earns nothing, so it shows nothing either;
// otherwise the pop-up shows what the difficulty made of the reward.
bool payWithPopUp(enum_CoinsReward reward) {
    int coins = coinsOf(reward);
    if (GameParameter* state = GameParameter::instace) {
        const std::optional<int> paid = state->PayRunCoins(coins, CoinSource::WALLS);
        if (!paid)
            return false;
        coins = *paid;
        state->iUpdateHut = 1; // the pill shows the new sum at once, while the coins fly to it
    }
    showCoinPopUp(coins);
    return true;
}

void crashSound(enum_CrashSound sound) {
    if (!SoundManager::instance)
        return;
    // CRASH_NONE and any other value stay silent.
    if (sound == enum_CrashSound::CRASH_METAL)
        SoundManager::instance->PlaySfxSound(enumSoundType::UFO_METAL);
    else if (sound == enum_CrashSound::CRASH_WOOD)
        SoundManager::instance->PlaySfxSound(enumSoundType::UFO_WOOD);
}

// The break's pulse: medium impact, no fallback, no rumble flag, no owner; and the camera shakes by
// the speed of what broke through.
void breakPulse(eng::Component& c, const eng::Collider& breaker) {
    if (eng::Engine* engine = c.engine())
        engine->haptics().haptic(eng::HapticType::MediumImpact);
    if (CameraEffects* camera = CameraEffects::instance)
        if (const eng::Rigidbody* body = breaker.attachedRigidbody())
            camera->Kick(glm::length(body->velocity()));
}

// Frees the pieces of a compound: simulated, colliding, falling, and no longer carried by the object.
void freeCompound(const std::vector<eng::Handle<eng::GameObject>>& pieces) {
    // Handles of pieces already destroyed are skipped; a piece without a body or box is still
    // detached.
    for (const auto& handle : pieces) {
        eng::GameObject* piece = handle.get();
        if (!piece)
            continue;
        if (auto* body = piece->getComponent<eng::Rigidbody>()) {
            body->setKinematic(false);
            body->setDetectCollisions(true);
            body->setUseGravity(true);
        }
        if (auto* box = piece->getComponent<eng::BoxCollider>())
            box->setEnabled(true);
        piece->transform().setParent(nullptr, true);
    }
}

} // namespace

int coinsOf(enum_CoinsReward reward) {
    const int step = static_cast<int>(reward);
    // Step 0 pays nothing, so the table starts at step 1: COINS_50 is step 3 and reads index 2,
    // which holds 50. The check also keeps a stray number from reading outside the table.
    if (step < 1 || step > static_cast<int>(kCoinTable.size()))
        return 0;
    return kCoinTable[static_cast<std::size_t>(step - 1)];
}

void WallTrigers::onUpdate() {
    if (!b_Movable)
        return;
    // v_MovableDirect is a velocity in units per second; scaling by the frame time keeps the pace
    // independent of the frame rate.
    transform().setPosition(transform().position() + v_MovableDirect * scene().time().deltaTime());
}

void WallTrigers::onTriggerEnter(eng::Collider& other) {
    if (b_EnterTriger)
        return;
    const bool byVehicle = other.tag() == tag::kUfo;
    if (!byVehicle && other.tag() != tag::kRagDol)
        return;
    if (byVehicle)
        releaseDriverOf(other);
    if (b_ComplexObject) {
        freeCompound(m_ComplexObject);
    } else {
        for (const auto& handle : m_Rigidbody) {
            if (eng::Rigidbody* body = handle.get()) {
                body->setKinematic(false);
                body->setDetectCollisions(true);
            }
        }
        if (eng::GameObject* doomed = m_DeleteObject.get())
            scene().destroy(*doomed);
    }
    breakPulse(*this, other);
    if (en_CoinsReward != enum_CoinsReward::COINS_0)
        CoinsReward();
    b_EnterTriger = true;
    // Its exits go to what was inside (the vehicle, the driver, pieces), none of which acts on them.
    if (m_Trigger)
        m_Trigger->setEnabled(false);
    crashSound(en_CrashSound);
}

void WallTrigers::CoinsReward() {
    // A big wall holds the game still for a moment, so the hit lands.
    if (payWithPopUp(en_CoinsReward) && coinsOf(en_CoinsReward) >= kHitStopCoins)
        if (eng::Engine* e = engine();
            e && !(GameParameter::instace && GameParameter::instace->b_ReduceMotion))
            e->time().hitStop(kHitStopSeconds);
}

void ComplexDestroyable::onTriggerEnter(eng::Collider& other) {
    if (b_EnterTriger || other.tag() != tag::kUfo)
        return;
    freeCompound(m_ComplexObject);
    breakPulse(*this, other);
    if (en_CoinsReward != enum_CoinsReward::COINS_0)
        CoinsReward();
    b_EnterTriger = true;
    crashSound(en_CrashSound);
}

void ComplexDestroyable::CoinsReward() {
    payWithPopUp(en_CoinsReward);
}

void Destroyable::onTriggerEnter(eng::Collider& other) {
    if (other.tag() != tag::kPlayer || b_EnterTriger)
        return;
    b_EnterTriger = true;
    SetDestroy();
    if (eng::Engine* engine = this->engine())
        engine->haptics().haptic(eng::HapticType::MediumImpact, false, true, this);
}

void Destroyable::SetDestroy() {
    const glm::vec3 p = transform().position();
    // Effect and debris both appear one unit above this object's origin, without rotation.
    const glm::vec3 at{p.x, p.y + 1.0f, p.z};
    const glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};
    if (eng::GameObject* sfx = m_SfxReady.get()) {
        sfx->transform().setPosition(at);
        sfx->transform().setRotation(identity);
        sfx->setActive(true);
        // Emptying the handle gives the prepared copy away for good; a further call would fall
        // back to the template.
        m_SfxReady = {};
    } else if (m_DestroySfx) {
        scene().instantiate(m_DestroySfx, at, identity);
    }
    if (eng::GameObject* ready = m_DebrisReady.get()) {
        ready->transform().setPosition(at);
        ready->transform().setRotation(identity);
        // The debris takes this object's local scale, so a resized obstacle breaks into pieces of
        // matching size. Position, rotation and scale are set before the copy becomes active.
        ready->transform().setLocalScale(transform().localScale());
        ready->setActive(true);
        m_DebrisReady = {};
        if (DebrisCleaner* cleaner = m_Cleaner.get())
            cleaner->Add(*ready);
    } else if (m_DestroyableDebris) {
        eng::GameObject& debris = scene().instantiate(m_DestroyableDebris, at, identity);
        debris.transform().setLocalScale(transform().localScale());
    }
    // The intact object goes last, after its replacements are in place.
    if (eng::GameObject* intact = m_Destroyable.get())
        scene().destroy(*intact);
}

void DestroyableDebris::onUpdate() {
    if (!b_Explode)
        return;
    const glm::vec3 centre = transform().position();
    for (const auto& handle : m_Rigidbodies) {
        // Drawn for every piece, present or not, so a missing piece does not shift the others' draws.
        const int k = engine() ? engine()->random().range(6, 15) : 10;
        eng::Rigidbody* body = handle.get();
        if (!body)
            continue;
        // The push grows with the distance from the centre, and k scales it by 0.6 up to at most
        // 1.5. A piece 2 units out with f_ImpulsDelta 1 and k 10 gets an impulse of 2; one exactly
        // at the centre gets none.
        const glm::vec3 impulse = (body->transform().position() - centre) * f_ImpulsDelta * (k * 0.1f);
        body->addForce(impulse, eng::ForceMode::Impulse);
    }
    // Cleared so that the push happens once and not on every frame.
    b_Explode = false;
    if (m_ExplosionSfx) {
        eng::GameObject& fx = scene().instantiate(m_ExplosionSfx, centre, glm::quat{1.0f, 0.0f, 0.0f, 0.0f});
        fx.transform().setLocalScale(transform().localScale());
    }
}

} // namespace game
