// Breakable obstacles along the track. Each breaks once, on the first trigger entry of a collider
// with the right tag: its pieces are handed to physics, the pad gives a pulse, the material's crash
// sound plays and the run is paid coins from one table, shown as a "+" pop-up. Piece lists hold
// checked handles, because the pieces of a broken obstacle may be cleared away later.
#pragma once

#include "core/level_enums.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {
class Rigidbody;
}

namespace game {

// Coins paid for a reward step; 0 for COINS_0 and for any value outside the table.
int coinsOf(enum_CoinsReward reward);

// A wall paying at least this many coins holds the game clock still this long (real seconds).
inline constexpr int kHitStopCoins = 150;
inline constexpr double kHitStopSeconds = 0.05;

// A wall of physics pieces, kinematic until it breaks. Broken by the vehicle ("Ufo"), which also
// throws the driver out, or by the thrown driver ("RagDol").
class WallTrigers : public eng::Component {
public:
    enum_CoinsReward en_CoinsReward = enum_CoinsReward::COINS_0;
    bool b_EnterTriger = false;
    std::vector<eng::Handle<eng::Rigidbody>> m_Rigidbody; // the pieces of a simple wall
    eng::Handle<eng::GameObject> m_DeleteObject;
    float fExplosionPower = 1.0f;
    float fExplosionRadius = 1.0f;
    eng::GameObject* m_HiSfx = nullptr;
    enum_CrashSound en_CrashSound = enum_CrashSound::CRASH_NONE;
    bool b_ComplexObject = false;
    std::vector<eng::Handle<eng::GameObject>> m_ComplexObject; // the pieces of a compound wall
    bool b_Movable = false;
    glm::vec3 v_MovableDirect{0.0f};
    // The volume that breaks the wall, on this object. Switched off once it has fired: it encloses
    // every piece, and the freed pieces would otherwise be tested against it at every step.
    eng::Collider* m_Trigger = nullptr;

    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    void CoinsReward();
};

// A compound object broken by the vehicle only.
class ComplexDestroyable : public eng::Component {
public:
    enum_CoinsReward en_CoinsReward = enum_CoinsReward::COINS_0;
    bool b_EnterTriger = false;
    std::vector<eng::Handle<eng::GameObject>> m_ComplexObject;
    eng::GameObject* m_HiSfx = nullptr;
    enum_CrashSound en_CrashSound = enum_CrashSound::CRASH_NONE;

    void onTriggerEnter(eng::Collider& other) override;

private:
    void CoinsReward();
};

class DebrisCleaner;

// An intact object replaced by debris and an effect when the driver ("Player") touches it. Pays
// nothing.
class Destroyable : public eng::Component {
public:
    eng::Handle<eng::GameObject> m_Destroyable;
    eng::Prefab m_DestroySfx;
    eng::Prefab m_DestroyableDebris;
    // A debris copy and an effect built with the level and kept inactive, used instead of the
    // templates so the break makes no objects; the debris joins the cleaner when it is let out.
    eng::Handle<eng::GameObject> m_DebrisReady;
    eng::Handle<eng::GameObject> m_SfxReady;
    eng::Handle<DebrisCleaner> m_Cleaner;
    bool b_MegaBallDestriy = true;

    void onTriggerEnter(eng::Collider& other) override;
    void SetDestroy();

    bool entered() const { return b_EnterTriger; }

private:
    bool b_EnterTriger = false;
};

// Debris that pushes its pieces away from its centre on its first frame.
class DestroyableDebris : public eng::Component {
public:
    bool b_Explode = false;
    std::vector<eng::Handle<eng::Rigidbody>> m_Rigidbodies;
    float fExplosionPower = 1.0f;
    float fExplosionRadius = 1.0f;
    eng::Prefab m_ExplosionSfx;
    float f_ImpulsDelta = 1.0f;

    void onUpdate() override;
};

// Carried by brick pieces, so tools can tell them apart; no behaviour.
class WallBrick : public eng::Component {
public:
    eng::Prefab m_ExplosionSfx;

private:
    [[maybe_unused]] bool b_EnterTriger = false;
};

} // namespace game
