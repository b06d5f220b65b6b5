// Breakable walls, compound objects and debris: which tags break what, what they pay and sound, and
// how their pieces are freed.
#include "world/destructibles.h"

#include "audio/audio_fixture.h"
#include "audio/sound_manager.h"
#include "audio/sound_table.h"
#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/label.h"
#include "ui/game_bar_manager.h"
#include "ui/menu_numbers.h"
#include "vehicle/ufo.h"
#include "world/debris_cleaner.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Collects everything a break can cause where a test can read it: coins in the game state, the
// clip on the effect channel, the recorded haptic requests and the text of one pop-up slot. The
// tests call onTriggerEnter themselves with a collider of their choice, so no real contact has to
// be arranged.
class DestructibleTest : public test::AudioWorld {
protected:
    GameParameter* state = nullptr;
    SoundManager* sounds = nullptr;
    // Points into the backend that the engine owns once the constructor has handed it over.
    eng::RecordingHaptics* haptics = nullptr;
    // Built from the base fixture's engine, which therefore exists before it and outlives it.
    eng::PhysicsWorld physics{engine};
    eng::ui::Label* popUp = nullptr; // the first coin pop-up slot of the HUD

    DestructibleTest() {
        state = &globalState(1.0, 1.0);
        {
            eng::Scene::BuildBatch batch(engine.scene());
            eng::GameObject& o = engine.scene().createObject("SoundManager");
            sounds = &o.addComponent<SoundManager>();
            // Gives each sound type a clip of its own, so that sfxPlaying() can tell from the clip
            // which sound was asked for.
            for (int i = 0; i < kSoundTypeCount; ++i)
                sounds->SoundClip.push_back(test::silentClip(0.5, "sound" + std::to_string(i)));
            sounds->a_SfxSound = &o.addComponent<eng::AudioSource>();
        }
        {
            // The HUD's coin pop-ups, reduced to one slot.
            eng::Scene::BuildBatch batch(engine.scene());
            eng::GameObject& bar = engine.scene().createObject("GameBar");
            auto& manager = bar.addComponent<GameBarManager>();
            eng::GameObject& popUps = engine.scene().createObject("PopUps", &bar.transform());
            eng::GameObject& slot = engine.scene().createObject("Slot", &popUps.transform());
            popUp = &slot.addComponent<eng::ui::Label>();
            // The HUD finds the slot through two links, from the manager to this list and from the
            // list to the slot; without either one the pop-up text could not be observed.
            popUps.addComponent<Menu_RewardNumber>().m_RewardNum = {&slot};
            manager.m_PopUpNumber = &popUps;
        }
        auto backend = std::make_unique<eng::RecordingHaptics>();
        // The pointer has to be taken before the move below, which leaves the unique_ptr empty.
        haptics = backend.get();
        engine.haptics().setBackend(std::move(backend));
        // Without gravity a freed piece stays where it was let go, and its velocity comes only
        // from what the code under test does.
        physics.setGravity({0, 0, 0});
        frames(1);
    }

    // Makes a new object on each call, with a collider but no rigid body and no vehicle above it.
    // It can break things but has no driver to throw, and tests that count scene objects must
    // allow for it.
    eng::Collider& body(const char* tag) {
        eng::GameObject& o = engine.scene().createObject(tag);
        o.setTag(tag);
        return o.addComponent<eng::SphereCollider>();
    }
    // A barrel with its intact look as a child, at (1, 2, 30) twice life size.
    Destroyable& barrel(eng::GameObject*& intact) {
        eng::GameObject& o = engine.scene().createObject("Barrel");
        o.transform().setLocalPosition({1, 2, 30});
        o.transform().setLocalScale({2, 2, 2});
        auto& barrel = o.addComponent<Destroyable>();
        // Handed back through the parameter because tests check that this child, and not the
        // barrel itself, is removed.
        intact = &engine.scene().createObject("Intact", &o.transform());
        barrel.m_Destroyable = intact;
        return barrel;
    }
    // A piece as a wall holds it before it breaks: kinematic, not colliding, with a box collider off.
    eng::Rigidbody& piece(eng::Transform* parent, glm::vec3 at, bool gravity) {
        eng::GameObject& o = engine.scene().createObject("Brick", parent);
        o.transform().setLocalPosition(at);
        auto& rb = o.addComponent<eng::Rigidbody>();
        // These settings are the opposite of what a break must produce, so each one that flips
        // shows that the piece was really freed. Gravity is left to the caller because simple and
        // compound walls treat it differently.
        rb.setKinematic(true);
        rb.setDetectCollisions(false);
        rb.setUseGravity(gravity);
        o.addComponent<eng::BoxCollider>().setEnabled(false);
        return rb;
    }
    int mediumPulses() const {
        int n = 0;
        // The comparison adds 1 for each match. Stop entries are left out, since they end a pulse
        // and do not start one.
        for (const auto& e : haptics->entries())
            n += !e.stop && e.request.type == eng::HapticType::MediumImpact;
        return n;
    }
    // The crash sound last put on the effect channel, or -1.
    int sfxPlaying() const {
        // A clip outside the table also gives -1, the same as silence. The clip stays on the
        // source after it ends, so isPlaying() has to be asked first.
        eng::AudioSource* sfx = sounds->a_SfxSound.get();
        if (!sfx->isPlaying())
            return -1;
        for (int i = 0; i < kSoundTypeCount; ++i)
            if (sfx->clip() == sounds->SoundClip[static_cast<std::size_t>(i)])
                return i;
        return -1;
    }
};

// The reward is a plain int so that the table can hold values that have no enumerator.
struct CoinCase {
    const char* name;
    int reward;
    int coins;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const CoinCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no fixture: coinsOf depends on its argument alone.
class CoinTable : public testing::TestWithParam<CoinCase> {};

// Values outside the table, here 10 and -1, must pay nothing, so a bad number in scene data costs
// no more than a missing reward.
TEST_P(CoinTable, PaysItsStep) {
    EXPECT_EQ(coinsOf(static_cast<enum_CoinsReward>(GetParam().reward)), GetParam().coins);
}

INSTANTIATE_TEST_SUITE_P(Steps, CoinTable,
                         testing::Values(CoinCase{"Nothing", 0, 0}, CoinCase{"Ten", 1, 10},
                                         CoinCase{"TwentyFive", 2, 25}, CoinCase{"Fifty", 3, 50},
                                         CoinCase{"SeventyFive", 4, 75}, CoinCase{"Hundred", 5, 100},
                                         CoinCase{"HundredFifty", 6, 150}, CoinCase{"TwoHundred", 7, 200},
                                         CoinCase{"TwoFifty", 8, 250}, CoinCase{"ThreeHundred", 9, 300},
                                         CoinCase{"PastTheTable", 10, 0}, CoinCase{"Negative", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Breaking and throwing are separate because the driver's own tag breaks a wall without causing a
// throw.
struct WallTagCase {
    const char* name;
    const char* tag;
    bool breaks;
    bool throwsDriver;
};

void PrintTo(const WallTagCase& c, std::ostream* os) {
    *os << c.name;
}

class WallTag : public DestructibleTest, public testing::WithParamInterface<WallTagCase> {};

// Each tag is put on a child of the same vehicle, so the tag is the only thing that differs
// between the cases. The vehicle always has a driver to lose, and a case that throws nobody
// therefore does so because of its tag.
TEST_P(WallTag, BreaksForTheVehicleAndTheThrownDriverOnly) {
    eng::GameObject& w = engine.scene().createObject("Wall");
    auto& wall = w.addComponent<WallTrigers>();
    wall.en_CoinsReward = enum_CoinsReward::COINS_50;
    wall.en_CrashSound = enum_CrashSound::CRASH_WOOD;
    eng::Rigidbody& brick = piece(&w.transform(), {0, 1, 0}, false);
    wall.m_Rigidbody = {&brick};
    // The touching collider is a part of the vehicle, which still carries its driver (the driver's
    // own limbs are parts of it too until the throw).
    eng::GameObject& vehicle = engine.scene().createObject("Vehicle");
    // Kinematic, so the vehicle stays in place during the frames.
    vehicle.addComponent<eng::Rigidbody>().setKinematic(true);
    auto& ufo = vehicle.addComponent<Ufo>();
    // A release without a driver does nothing, so b_FreeRegDol could not become true if this were
    // left empty.
    ufo.m_RegDol = &engine.scene().createObject("Driver", &vehicle.transform());
    eng::GameObject& part = engine.scene().createObject("Part", &vehicle.transform());
    part.setTag(GetParam().tag);
    eng::Collider& collider = part.addComponent<eng::SphereCollider>();
    frames(1);
    // Cleared after the set-up frame, so a refresh asked for by the set-up is not mistaken for one
    // from the break.
    state->iUpdateHut = 0;

    wall.onTriggerEnter(collider);
    // The second contact must be ignored. If it counted, the coins would be 100 instead of 50 and
    // there would be two pulses.
    wall.onTriggerEnter(collider);
    frames(1);
    EXPECT_EQ(wall.b_EnterTriger, GetParam().breaks);
    EXPECT_EQ(ufo.b_FreeRegDol, GetParam().throwsDriver);
    EXPECT_EQ(brick.isKinematic(), !GetParam().breaks);
    EXPECT_EQ(state->iCurentCoins, GetParam().breaks ? 50 : 0) << "paid once";
    EXPECT_EQ(mediumPulses(), GetParam().breaks ? 1 : 0);
    EXPECT_EQ(sfxPlaying(), GetParam().breaks ? static_cast<int>(enumSoundType::UFO_WOOD) : -1);
    EXPECT_EQ(state->iUpdateHut, 0) << "a break does not ask for a HUD refresh";
    EXPECT_EQ(popUp->text(), GetParam().breaks ? "+50" : "");
}

INSTANTIATE_TEST_SUITE_P(Tags, WallTag,
                         testing::Values(WallTagCase{"Vehicle", game::tag::kUfo, true, true},
                                         WallTagCase{"Driver", game::tag::kRagDol, true, false},
                                         WallTagCase{"FinishTag", game::tag::kPlayer, false, false},
                                         WallTagCase{"Jackpot", game::tag::kBall, false, false},
                                         WallTagCase{"Untagged", "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A big wall holds the game clock still for the hit-stop's real length; a smaller one, a wall broken
// once the results show, and Reduce motion hold nothing. Measured as the game clock falling behind the
// real one over the frames that follow.
struct HitStopCase {
    const char* name;
    enum_CoinsReward reward;
    bool reduceMotion;
    bool resultsUp;
    double held; // seconds: a hit-stop is 40 to 60 ms
};
void PrintTo(const HitStopCase& c, std::ostream* os) {
    *os << c.name;
}
class HitStop : public DestructibleTest, public testing::WithParamInterface<HitStopCase> {};

// While the clock is held, real time runs on and game time does not, so the hold is the growth of
// the gap between them. At 60 frames a second the expected 0.05 seconds are three frames.
TEST_P(HitStop, HoldsTheClockOnlyForABigPaidWall) {
    const HitStopCase& c = GetParam();
    eng::GameObject& w = engine.scene().createObject("Wall");
    auto& wall = w.addComponent<WallTrigers>();
    wall.en_CoinsReward = c.reward;
    eng::Rigidbody& brick = piece(&w.transform(), {0, 1, 0}, false);
    wall.m_Rigidbody = {&brick};
    frames(1);
    // Both switches are set just before the contact, after the wall's first frame, so the wall
    // must read them when it breaks.
    state->b_ReduceMotion = c.reduceMotion;
    state->b_RunCoinsFinal = c.resultsUp;
    // The gap before the contact is subtracted, so whatever the set-up added to it does not count.
    const double behind = engine.time().realTime() - engine.time().time();
    wall.onTriggerEnter(body(game::tag::kUfo));
    // Ten frames last about 0.167 seconds, long enough for a hit-stop to end; the gap must then
    // have stopped growing.
    frames(10, 1.0 / 60.0);
    // Without this check the cases that expect no hold would also pass for a wall that never
    // broke.
    ASSERT_TRUE(wall.b_EnterTriger);
    EXPECT_NEAR(engine.time().realTime() - engine.time().time() - behind, c.held, 1e-6);
}

// The limit lies above 100 coins and takes in 150. The last two cases use the largest reward, so
// only the switch can explain the missing hold.
INSTANTIATE_TEST_SUITE_P(
    Walls, HitStop,
    testing::Values(HitStopCase{"AHundredIsNotEnough", enum_CoinsReward::COINS_100, false, false, 0.0},
                    HitStopCase{"AtTheThreshold", enum_CoinsReward::COINS_150, false, false, 0.05},
                    HitStopCase{"TheBiggest", enum_CoinsReward::COINS_300, false, false, 0.05},
                    HitStopCase{"ReduceMotion", enum_CoinsReward::COINS_300, true, false, 0.0},
                    HitStopCase{"AfterTheResults", enum_CoinsReward::COINS_300, false, true, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestructibleTest, NoRewardStillBreaksPulsesAndSounds) {
    eng::GameObject& w = engine.scene().createObject("Wall");
    auto& wall = w.addComponent<WallTrigers>();
    // The reward is left at its default, which pays nothing, while the sound is set; this shows
    // that the sound and the pulse do not depend on a payment.
    wall.en_CrashSound = enum_CrashSound::CRASH_METAL;
    eng::Rigidbody& brick = piece(&w.transform(), {0, 1, 0}, false);
    wall.m_Rigidbody = {&brick};
    frames(1);
    wall.onTriggerEnter(body(game::tag::kRagDol));
    frames(1);
    EXPECT_TRUE(wall.b_EnterTriger);
    EXPECT_FALSE(brick.isKinematic());
    EXPECT_EQ(state->iCurentCoins, 0);
    EXPECT_EQ(popUp->text(), "") << "nothing paid, nothing shown";
    EXPECT_EQ(mediumPulses(), 1);
    EXPECT_EQ(sfxPlaying(), static_cast<int>(enumSoundType::UFO_METAL));
}

TEST_F(DestructibleTest, AWallBrokenOnceTheResultsShowPaysAndShowsNothing) {
    eng::GameObject& w = engine.scene().createObject("Wall");
    auto& wall = w.addComponent<WallTrigers>();
    wall.en_CoinsReward = enum_CoinsReward::COINS_100;
    eng::Rigidbody& brick = piece(&w.transform(), {0, 1, 0}, false);
    wall.m_Rigidbody = {&brick};
    frames(1);
    // A total other than zero shows that the coins are neither added to nor reset.
    state->iCurentCoins = 430;
    state->b_RunCoinsFinal = true;
    wall.onTriggerEnter(body(game::tag::kUfo));
    frames(1);
    EXPECT_TRUE(wall.b_EnterTriger);
    EXPECT_FALSE(brick.isKinematic()) << "it still breaks";
    EXPECT_EQ(state->iCurentCoins, 430);
    EXPECT_EQ(popUp->text(), "");
}

// The pop-up says what the wall paid, which the difficulty scales.
struct DifficultyPopUpCase {
    int difficulty;
    int coins;
    const char* popUp;
};

class DifficultyPopUp : public DestructibleTest, public testing::WithParamInterface<DifficultyPopUpCase> {};

// The reward of 100 is scaled by 0.75, 1 or 1.5. The wall has no pieces at all, which must not
// keep it from paying.
TEST_P(DifficultyPopUp, ShowsWhatTheWallPaid) {
    auto& wall = engine.scene().createObject("Wall").addComponent<WallTrigers>();
    wall.en_CoinsReward = enum_CoinsReward::COINS_100;
    frames(1);
    // Changed after the wall's first frame, so a factor taken at start-up would give the wrong
    // sum.
    state->iDifficulty = GetParam().difficulty;
    wall.onTriggerEnter(body(game::tag::kUfo));
    frames(1);
    EXPECT_EQ(state->iCurentCoins, GetParam().coins);
    EXPECT_EQ(popUp->text(), GetParam().popUp);
}

INSTANTIATE_TEST_SUITE_P(Cases, DifficultyPopUp,
                         testing::Values(DifficultyPopUpCase{0, 75, "+75"},
                                         DifficultyPopUpCase{1, 100, "+100"},
                                         DifficultyPopUpCase{2, 150, "+150"}),
                         [](const auto& info) {
                             return "difficulty" + std::to_string(info.param.difficulty);
                         });

// The crash sound is left at its default. The payment of 300 proves that the wall did break, so
// the silence is not just a missed contact.
TEST_F(DestructibleTest, SilentWallMakesNoSound) {
    auto& wall = engine.scene().createObject("Wall").addComponent<WallTrigers>();
    wall.en_CoinsReward = enum_CoinsReward::COINS_300;
    frames(1);
    wall.onTriggerEnter(body(game::tag::kUfo));
    frames(1);
    EXPECT_EQ(state->iCurentCoins, 300);
    EXPECT_EQ(sfxPlaying(), -1);
}

// A simple wall frees its bodies as the scene set their gravity and removes its stand-in object; a
// compound wall frees its pieces with gravity, turns their boxes on and lets go of them in place.
TEST_F(DestructibleTest, SimpleAndCompoundWallsFreeTheirPieces) {
    eng::GameObject& simple = engine.scene().createObject("Simple");
    auto& wall = simple.addComponent<WallTrigers>();
    // Two pieces with opposite gravity settings, so that forcing gravity either on or off for a
    // simple wall would fail one of the checks.
    eng::Rigidbody& floating = piece(&simple.transform(), {0, 1, 0}, false);
    eng::Rigidbody& falling = piece(&simple.transform(), {1, 1, 0}, true);
    eng::GameObject& slab = engine.scene().createObject("Slab", &simple.transform());
    wall.m_Rigidbody = {&floating, &falling};
    wall.m_DeleteObject = &slab;

    eng::GameObject& compound = engine.scene().createObject("Compound");
    // Placed away from the origin so that local and world positions differ: the part at (0, 2, 0)
    // stands at (5, 2, 20) in the world, and losing that offset when it is let go would show.
    compound.transform().setLocalPosition({5, 0, 20});
    auto& cwall = compound.addComponent<WallTrigers>();
    cwall.b_ComplexObject = true;
    eng::Rigidbody& part = piece(&compound.transform(), {0, 2, 0}, false);
    eng::GameObject& bare = engine.scene().createObject("Bare", &compound.transform()); // no body, no box
    // The second entry has neither a body nor a collider; the break must skip what is missing and
    // still let go of the object.
    cwall.m_ComplexObject = {&part.gameObject(), &bare};
    frames(1);

    wall.onTriggerEnter(body(game::tag::kUfo));
    cwall.onTriggerEnter(body(game::tag::kUfo));
    EXPECT_FALSE(floating.useGravity());
    EXPECT_TRUE(falling.useGravity());
    EXPECT_TRUE(floating.detectCollisions());
    EXPECT_EQ(floating.transform().parent(), &simple.transform()) << "a simple wall keeps its pieces";
    // No frame has run since the contact, so the slab is marked for removal but still exists and
    // may be read here.
    EXPECT_TRUE(slab.isDestroying());

    EXPECT_TRUE(part.useGravity());
    EXPECT_FALSE(part.isKinematic());
    EXPECT_TRUE(part.gameObject().getComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(part.transform().parent(), nullptr);
    EXPECT_EQ(part.transform().position(), glm::vec3(5, 2, 20)) << "freed where it stood";
    EXPECT_EQ(bare.transform().parent(), nullptr);
}

// Half a second at 2 units a second is 1 unit, and the same again after the break makes 2. The
// wall has no reward, so no hit-stop holds the clock and the second half covers the full distance.
TEST_F(DestructibleTest, MovingWallAdvancesOnFrameTimeBeforeAndAfterBreaking) {
    auto& wall = engine.scene().createObject("Wall").addComponent<WallTrigers>();
    wall.b_Movable = true;
    wall.v_MovableDirect = {0, 0, 2};
    frames(1);
    // Read after the first frame, so movement during the set-up does not enter the sums.
    const float z0 = wall.transform().position().z;
    frames(10, 0.05); // half a second
    EXPECT_NEAR(wall.transform().position().z - z0, 1.0f, 1e-4f);
    wall.onTriggerEnter(body(game::tag::kUfo));
    frames(10, 0.05);
    EXPECT_NEAR(wall.transform().position().z - z0, 2.0f, 1e-4f);
    // A time scale of zero stops game time while frames still run, so the movement must use scaled
    // time.
    engine.time().setTimeScale(0.0f);
    frames(10, 0.05);
    EXPECT_NEAR(wall.transform().position().z - z0, 2.0f, 1e-4f) << "stands still while paused";
}

// Stricter than a wall: the thrown driver's tag, which breaks a wall, must leave the crate whole.
// The refused contacts come first to show that they do not use up the single break.
TEST_F(DestructibleTest, CompoundObjectBreaksForTheVehicleOnly) {
    eng::GameObject& o = engine.scene().createObject("Crate");
    auto& crate = o.addComponent<ComplexDestroyable>();
    crate.en_CoinsReward = enum_CoinsReward::COINS_300;
    crate.en_CrashSound = enum_CrashSound::CRASH_WOOD;
    eng::Rigidbody& plank = piece(&o.transform(), {0, 0.5f, 0}, false);
    crate.m_ComplexObject = {&plank.gameObject()};
    frames(1);
    crate.onTriggerEnter(body(game::tag::kRagDol));
    crate.onTriggerEnter(body(game::tag::kPlayer));
    EXPECT_FALSE(crate.b_EnterTriger);
    EXPECT_TRUE(plank.isKinematic());
    crate.onTriggerEnter(body(game::tag::kUfo));
    crate.onTriggerEnter(body(game::tag::kUfo));
    frames(1);
    EXPECT_TRUE(crate.b_EnterTriger);
    EXPECT_FALSE(plank.isKinematic());
    // The plank was made without gravity, so the break must have turned it on, as it does for the
    // pieces of a compound wall.
    EXPECT_TRUE(plank.useGravity());
    // 300 and not 600, although the vehicle touched the crate twice.
    EXPECT_EQ(state->iCurentCoins, 300);
    EXPECT_EQ(popUp->text(), "+300");
    EXPECT_EQ(mediumPulses(), 1);
    EXPECT_EQ(sfxPlaying(), static_cast<int>(enumSoundType::UFO_WOOD));
}

TEST_F(DestructibleTest, DestroyableIsReplacedByItsDebrisAndEffectWhenTheDriverTouchesIt) {
    eng::GameObject* intactLook = nullptr;
    // The local variable has the same name as the fixture's method and already hides it here, so
    // the call needs this->.
    Destroyable& barrel = this->barrel(intactLook);
    eng::GameObject& intact = *intactLook;
    eng::GameObject* debris = nullptr;
    eng::GameObject* effect = nullptr;
    // Stands in for a template: it makes the object in the given scene and keeps its address, so a
    // pointer that is still null later means that nothing was made.
    barrel.m_DestroyableDebris = [&](eng::Scene& s) -> eng::GameObject& {
        return *(debris = &s.createObject("Debris"));
    };
    barrel.m_DestroySfx = [&](eng::Scene& s) -> eng::GameObject& {
        return *(effect = &s.createObject("Puff"));
    };
    frames(1);

    barrel.onTriggerEnter(body(game::tag::kUfo));
    EXPECT_FALSE(barrel.entered()) << "the vehicle alone does not break it";
    barrel.onTriggerEnter(body(game::tag::kPlayer));
    barrel.onTriggerEnter(body(game::tag::kPlayer));
    ASSERT_NE(debris, nullptr);
    ASSERT_NE(effect, nullptr);
    // The debris appears one unit above the barrel, 2 + 1 = 3. The barrel's scale of 2 is passed
    // on to the debris but does not stretch this offset, which would give 4.
    EXPECT_EQ(debris->transform().position(), glm::vec3(1, 3, 30));
    EXPECT_EQ(debris->transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(effect->transform().position(), glm::vec3(1, 3, 30));
    EXPECT_TRUE(intact.isDestroying());
    EXPECT_EQ(state->iCurentCoins, 0) << "pays nothing";
    // Counts only the medium pulses that also ask for rumble. Two contacts must leave exactly one.
    int owned = 0;
    for (const auto& e : haptics->entries())
        owned += e.request.type == eng::HapticType::MediumImpact && e.request.alsoRumble;
    EXPECT_EQ(owned, 1);
}

// Objects prepared in advance take precedence over the factories. Both factories are set and share
// one counter, so a single call to either of them fails the test.
TEST_F(DestructibleTest, DestroyableLetsOutItsReadyDebrisAndEffectInsteadOfMakingThem) {
    eng::GameObject* intactLook = nullptr;
    Destroyable& barrel = this->barrel(intactLook);
    eng::GameObject& intact = *intactLook;
    int made = 0;
    barrel.m_DestroyableDebris = [&](eng::Scene& s) -> eng::GameObject& {
        ++made;
        return s.createObject("Debris");
    };
    eng::GameObject& ready = engine.scene().createObject("ReadyDebris");
    // Ready objects wait inactive; the burst has to move them into place, scale the debris and
    // switch them on.
    ready.setActive(false);
    barrel.m_DebrisReady = &ready;
    eng::GameObject& puff = engine.scene().createObject("ReadyPuff");
    puff.setActive(false);
    barrel.m_SfxReady = &puff;
    barrel.m_DestroySfx = [&](eng::Scene& s) -> eng::GameObject& {
        ++made;
        return s.createObject("Puff");
    };
    auto& cleaner = engine.scene().createObject("Cleaner").addComponent<DebrisCleaner>();
    barrel.m_Cleaner = &cleaner;
    frames(1);
    // Counted just before the contact. The burst may add nothing, and the intact object is still
    // in the list because it is only marked for removal, so the one extra object is the collider
    // made by body().
    const std::size_t before = engine.scene().objects().size();

    barrel.onTriggerEnter(body(game::tag::kPlayer));
    EXPECT_EQ(made, 0) << "no debris and no effect are made at the burst";
    EXPECT_TRUE(ready.activeSelf());
    EXPECT_TRUE(puff.activeSelf());
    EXPECT_EQ(puff.transform().position(), glm::vec3(1, 3, 30));
    EXPECT_EQ(ready.transform().position(), glm::vec3(1, 3, 30));
    EXPECT_EQ(ready.transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(cleaner.freedCount(), 1u) << "the cleaner takes it away in time, as a made copy";
    EXPECT_EQ(engine.scene().objects().size(), before + 1) << "only the touching body was added";
    EXPECT_TRUE(intact.isDestroying());
}

// Neither factories nor ready objects are set, so the burst must cope with both being empty and
// still mark the barrel as entered.
TEST_F(DestructibleTest, DestroyableWithoutTemplatesOnlyRemovesTheIntactObject) {
    eng::GameObject& o = engine.scene().createObject("Barrel");
    auto& barrel = o.addComponent<Destroyable>();
    eng::GameObject& intact = engine.scene().createObject("Intact", &o.transform());
    barrel.m_Destroyable = &intact;
    frames(1);
    const std::size_t before = engine.scene().objects().size();
    barrel.onTriggerEnter(body(game::tag::kPlayer));
    EXPECT_TRUE(barrel.entered());
    EXPECT_TRUE(intact.isDestroying());
    EXPECT_EQ(engine.scene().objects().size(), before + 1) << "only the touching body was added";
}

// Impulse = offset from the centre x f_ImpulsDelta x (6..14)/10, applied once on the first frame.
TEST_F(DestructibleTest, DebrisPushesEachPieceAwayFromItsCentreOnce) {
    eng::GameObject& o = engine.scene().createObject("Debris");
    // Raised to y = 5 so that a push worked out from world positions, and not from the offset to
    // the centre, would show up as a vertical speed.
    o.transform().setLocalPosition({0, 5, 0});
    auto& debris = o.addComponent<DestroyableDebris>();
    debris.b_Explode = true;
    eng::Rigidbody* side = nullptr;
    eng::Rigidbody* centre = nullptr;
    // Each entry pairs a position with the pointer that receives the body made there. The boxes
    // are 0.1 wide and stand one unit apart, so they do not touch and a collision cannot change
    // their velocities.
    for (auto [at, out] : {std::pair{glm::vec3(1, 0, 0), &side}, std::pair{glm::vec3(0, 0, 0), &centre}}) {
        eng::GameObject& p = engine.scene().createObject("Piece", &o.transform());
        p.transform().setLocalPosition(at);
        p.addComponent<eng::BoxCollider>().setSize(glm::vec3(0.1f));
        *out = &p.addComponent<eng::Rigidbody>();
        (*out)->setMass(2.0f);
        debris.m_Rigidbodies.push_back(*out);
    }
    int fxCount = 0;
    debris.m_ExplosionSfx = [&](eng::Scene& s) -> eng::GameObject& {
        ++fxCount;
        return s.createObject("Boom");
    };
    // The first frame applies the push and clears b_Explode; the second gives a repeated burst the
    // chance to raise fxCount.
    frames(2, 0.02);
    EXPECT_FALSE(debris.b_Explode);
    EXPECT_EQ(fxCount, 1);
    const glm::vec3 v = side->velocity();
    // With a mass of 2 and an offset of 1, the bounds of 0.6 and 1.4 mean a speed between 0.3 and
    // 0.7. The factor is random, so the test checks a range and not one value.
    const float impulse = v.x * 2.0f; // momentum = impulse
    EXPECT_GE(impulse, 0.6f - 1e-3f);
    EXPECT_LE(impulse, 1.4f + 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    // A piece at the centre has no offset and so gets no push; its zero offset must not be turned
    // into a direction either.
    EXPECT_NEAR(glm::length(centre->velocity()), 0.0f, 1e-4f);
    frames(5, 0.02);
    // Another push would add at least 0.3 to the speed, far more than the tolerance.
    EXPECT_NEAR(side->velocity().x, v.x, 1e-4f) << "pushed once";
}

} // namespace
} // namespace game
