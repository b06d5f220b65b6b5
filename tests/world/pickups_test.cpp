// Jackpots, loot and nitro: which tags take them, what they pay and that they react once.
#include "world/pickups.h"

#include "audio/audio_fixture.h"
#include "audio/sound_manager.h"
#include "core/coins.h"
#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

// Each test drives a pickup by calling its onTriggerEnter directly, then reads the shared game
// state, the recorded haptics and the object's destroying flag; one test goes through a physics
// world instead.
class PickupTest : public test::AudioWorld {
protected:
    GameParameter* state = nullptr;
    // Borrowed pointer: the engine's haptics own the backend, so this is usable only while that
    // backend stays set.
    eng::RecordingHaptics* haptics = nullptr;

    PickupTest() {
        state = &globalState(1.0, 1.0);
        auto backend = std::make_unique<eng::RecordingHaptics>();
        // Taken before the move below, which leaves `backend` empty.
        haptics = backend.get();
        engine.haptics().setBackend(std::move(backend));
        frames(1);
    }

    // A body of `tag` whose collider is what the pickups see entering.
    eng::Collider& body(const char* tag) {
        // Each call makes a new object, so entering twice with the same tag means two different
        // colliders. A pickup that reacts once must therefore remember that it was taken, not who
        // took it.
        eng::GameObject& o = engine.scene().createObject(tag);
        o.setTag(tag);
        return o.addComponent<eng::SphereCollider>();
    }
    // Callers set the pickup's fields first and then run a frame, so that its start sees them
    // before anything enters.
    template <typename T> T& pickup(const char* name) {
        eng::Scene::BuildBatch batch(engine.scene());
        return engine.scene().createObject(name).addComponent<T>();
    }
    // Counts Selection requests that also rumble. Stops and other haptic types are left out, so 0
    // does not mean that nothing was recorded.
    int pulses() const {
        int n = 0;
        for (const auto& e : haptics->entries())
            n += !e.stop && e.request.type == eng::HapticType::Selection && e.request.alsoRumble;
        return n;
    }
    // True from the moment the object is marked for destruction. Ask before the next frames()
    // call, because the reference is no longer valid once the object has really gone.
    bool gone(eng::Component& c) { return c.gameObject().isDestroying(); }
};

struct JackpotCase {
    const char* name;
    // Kept as a plain int so that a case can hold a value the payout does not know, such as 7.
    int type;
    int coins;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of
// dumping its bytes.
void PrintTo(const JackpotCase& c, std::ostream* os) {
    *os << c.name;
}

class JackpotPays : public PickupTest, public testing::WithParamInterface<JackpotCase> {};

TEST_P(JackpotPays, ItsAmountOnceToTheBallOnly) {
    auto& jackpot = pickup<BonusJackPod>("Jackpot");
    jackpot.en_JackPodType = static_cast<enumJackPodType>(GetParam().type);
    eng::GameObject& off = engine.scene().createObject("Off");
    eng::GameObject& on = engine.scene().createObject("On");
    jackpot.m_JackPod_Off = &off;
    jackpot.m_JackPod_On = &on;
    // A non-zero start shows that the payout is added, not assigned: Hundred must end at 107 and
    // Unknown must stay at 7.
    state->iCurentCoins = 7;
    frames(1); // start: off look shown, on look hidden
    EXPECT_TRUE(off.activeSelf());
    EXPECT_FALSE(on.activeSelf());

    // The refused body must also leave the jackpot unspent, or the ball that follows would earn
    // nothing.
    jackpot.onTriggerEnter(body(game::tag::kPlayerBound));
    EXPECT_EQ(state->iCurentCoins, 7) << "only a thrown driver hits a jackpot";
    EXPECT_FALSE(jackpot.entered());

    jackpot.onTriggerEnter(body(game::tag::kBall));
    jackpot.onTriggerEnter(body(game::tag::kBall));
    EXPECT_EQ(state->iCurentCoins, 7 + GetParam().coins);
    // GameBarManager::onUpdate redraws the coin label when it finds 1 here. The Unknown case
    // expects the flag too, although it adds 0 coins.
    EXPECT_EQ(state->iUpdateHut, 1);
    EXPECT_FALSE(off.activeSelf());
    EXPECT_TRUE(on.activeSelf());
    EXPECT_EQ(pulses(), 0) << "a jackpot gives no pulse";
    frames(1);
    EXPECT_FALSE(gone(jackpot)) << "a hit jackpot stays in the scene";
}

// The lambda's result becomes the test name's suffix, so case names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Types, JackpotPays,
                         testing::Values(JackpotCase{"Hundred", 0, 100}, JackpotCase{"Fifty", 1, 50},
                                         JackpotCase{"TwentyFive", 2, 25}, JackpotCase{"Unknown", 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The type is deliberately left unset here; the count is also expected to start at 0.
TEST_F(PickupTest, JackpotDefaultsToTwentyFive) {
    auto& jackpot = pickup<BonusJackPod>("Jackpot");
    frames(1);
    jackpot.onTriggerEnter(body(game::tag::kBall));
    EXPECT_EQ(state->iCurentCoins, 25);
}

TEST_F(PickupTest, LootPaysOneCoinOnceWhicheverTagComesFirst) {
    for (const char* first : {game::tag::kPlayerBound, game::tag::kBall}) {
        SCOPED_TRACE(first);
        // Both passes share one state and one recorder. Without these resets the second pass would
        // see the first one's coin and pulse and read 2 instead of 1.
        state->iCurentCoins = 0;
        state->iUpdateHut = 0;
        haptics->clear();
        auto& loot = pickup<BonusLoot>("Loot");
        frames(1);
        loot.onTriggerEnter(body(game::tag::kUfo));
        EXPECT_EQ(state->iCurentCoins, 0) << "the vehicle's own colliders take nothing";
        // Three valid entries follow in one frame, while the loot is marked for destruction but
        // still there; only the first may pay.
        loot.onTriggerEnter(body(first));
        loot.onTriggerEnter(body(game::tag::kBall));
        loot.onTriggerEnter(body(game::tag::kPlayerBound));
        EXPECT_EQ(state->iCurentCoins, 1);
        EXPECT_EQ(state->iUpdateHut, 1);
        EXPECT_EQ(pulses(), 1);
        EXPECT_TRUE(gone(loot));
        // Lets the taken loot be destroyed before the next pass builds its own.
        frames(1);
    }
}

TEST_F(PickupTest, LootWithNitroGivesOneCoinTwoPulsesAndBothGo) {
    auto& nitro = pickup<LootNitro>("Nitro");
    auto& loot = pickup<BonusLoot>("Loot");
    loot.m_SubBonus = &nitro.gameObject();
    frames(1);
    loot.onTriggerEnter(body(game::tag::kPlayerBound));
    EXPECT_EQ(state->iCurentCoins, 1);
    // One pulse comes from the loot and one from the nitro it carries; the nitro adds no coin.
    EXPECT_EQ(pulses(), 2);
    EXPECT_TRUE(gone(loot));
    EXPECT_TRUE(gone(nitro));
    EXPECT_FALSE(nitro.b_EnterTriger) << "taken at once, not through its trigger";
}

// The sub-bonus may have been taken by itself first; the loot must neither touch a destroyed object
// nor take the nitro a second time.
TEST_F(PickupTest, LootSkipsANitroAlreadyTakenOrGone) {
    auto& nitro = pickup<LootNitro>("Nitro");
    auto& loot = pickup<BonusLoot>("Loot");
    loot.m_SubBonus = &nitro.gameObject();
    frames(1);
    nitro.onTriggerEnter(body(game::tag::kPlayerBound));
    EXPECT_EQ(pulses(), 1);
    loot.onTriggerEnter(body(game::tag::kPlayerBound)); // same frame: nitro taken, not yet destroyed
    EXPECT_EQ(pulses(), 2) << "the loot's own pulse only";

    auto& loot2 = pickup<BonusLoot>("Loot2");
    auto& nitro2 = pickup<LootNitro>("Nitro2");
    loot2.m_SubBonus = &nitro2.gameObject();
    frames(1);
    // Destroyed without being taken, so that the loot is left with a reference to an object that
    // no longer exists.
    engine.scene().destroy(nitro2.gameObject());
    frames(1); // the nitro is gone now
    haptics->clear();
    loot2.onTriggerEnter(body(game::tag::kBall));
    EXPECT_EQ(pulses(), 1);
    // The count is not reset within this test: one coin from the first loot and one from the
    // second.
    EXPECT_EQ(state->iCurentCoins, 2);

    // Two loots sharing one nitro, taken in the same frame: the second finds it on its way out.
    auto& nitro3 = pickup<LootNitro>("Nitro3");
    auto& loot3 = pickup<BonusLoot>("Loot3");
    auto& loot4 = pickup<BonusLoot>("Loot4");
    loot3.m_SubBonus = &nitro3.gameObject();
    loot4.m_SubBonus = &nitro3.gameObject();
    frames(1);
    haptics->clear();
    loot3.onTriggerEnter(body(game::tag::kBall));
    loot4.onTriggerEnter(body(game::tag::kBall));
    EXPECT_EQ(pulses(), 3) << "two loot pulses and one nitro pulse";
}

TEST_F(PickupTest, NitroIsTakenByThePlayerBoundOnlyAndPaysNothing) {
    auto& nitro = pickup<LootNitro>("Nitro");
    frames(1);
    // A ball takes loot but not nitro, and its touch must not use the nitro up for the entry that
    // follows.
    nitro.onTriggerEnter(body(game::tag::kBall));
    EXPECT_FALSE(nitro.b_EnterTriger);
    EXPECT_FALSE(gone(nitro));
    nitro.onTriggerEnter(body(game::tag::kPlayerBound));
    nitro.onTriggerEnter(body(game::tag::kPlayerBound));
    EXPECT_TRUE(nitro.b_EnterTriger);
    EXPECT_TRUE(gone(nitro));
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(state->iCurentCoins, 0);
}

TEST_F(PickupTest, CoinsStopAtTheLargestCount) {
    auto& jackpot = pickup<BonusJackPod>("Jackpot");
    jackpot.en_JackPodType = enumJackPodType::JACK_POD_100;
    frames(1);
    // Only 10 below the limit, so paying 100 would pass it by 90; the count must stop there
    // instead of wrapping to a negative number.
    state->iCurentCoins = std::numeric_limits<int>::max() - 10;
    jackpot.onTriggerEnter(body(game::tag::kBall));
    EXPECT_EQ(state->iCurentCoins, std::numeric_limits<int>::max());
}

TEST_F(PickupTest, OnceTheResultsShowAPickupIsStillTakenButPaysNothing) {
    auto& jackpot = pickup<BonusJackPod>("Jackpot");
    auto& loot = pickup<BonusLoot>("Loot");
    frames(1);
    state->iCurentCoins = 430;
    // Cleared after the start frame, so a 1 at the end could only come from the two pickups.
    state->iUpdateHut = 0;
    state->b_RunCoinsFinal = true;
    jackpot.onTriggerEnter(body(game::tag::kBall));
    loot.onTriggerEnter(body(game::tag::kPlayerBound));
    EXPECT_TRUE(jackpot.entered());
    EXPECT_TRUE(gone(loot));
    EXPECT_EQ(state->iCurentCoins, 430);
    EXPECT_EQ(state->iUpdateHut, 0) << "nothing new for the HUD";
}

// Through the physics world: a falling thrown-driver body passes a loot's trigger volume and takes it
// in the engine's own callback; the object is gone by the end of that frame.
TEST_F(PickupTest, TakenByABodyFallingThroughItsTrigger) {
    eng::PhysicsWorld physics(engine);
    BonusLoot* loot = nullptr;
    {
        eng::Scene::BuildBatch batch(engine.scene());
        eng::GameObject& l = engine.scene().createObject("Loot");
        l.addComponent<eng::BoxCollider>().setTrigger(true);
        loot = &l.addComponent<BonusLoot>();
        eng::GameObject& ball = engine.scene().createObject("Driver");
        ball.setTag(game::tag::kBall);
        ball.transform().setLocalPosition({0, 3, 0});
        ball.addComponent<eng::SphereCollider>().setRadius(0.2f);
        ball.addComponent<eng::Rigidbody>();
    }
    // The loot is destroyed inside the loop, so it is watched through a handle, which then yields
    // null; the raw pointer would dangle.
    eng::Handle<BonusLoot> handle(loot);
    // At most 60 steps of 0.02 s, or 1.2 s of falling from a height of 3, so a missed trigger
    // fails the test instead of looping forever.
    for (int i = 0; i < 60 && handle.get(); ++i)
        frames(1, 0.02);
    EXPECT_FALSE(handle.get());
    EXPECT_EQ(state->iCurentCoins, 1);
}

TEST(Coins, AddSaturatesBothWays) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(addCoinsSaturating(5, 7), 12);
    EXPECT_EQ(addCoinsSaturating(kMax, 1), kMax);
    // The amount is 64-bit: four times the int maximum must arrive whole and then be clamped, not
    // be cut down to int first.
    EXPECT_EQ(addCoinsSaturating(kMax - 1, std::int64_t(kMax) * 4), kMax);
    EXPECT_EQ(addCoinsSaturating(kMin, -1), kMin);
    // Opposite signs cannot overflow, so the sum must come out exact even at the limit.
    EXPECT_EQ(addCoinsSaturating(kMax, -kMax), 0);
}

} // namespace
} // namespace game
