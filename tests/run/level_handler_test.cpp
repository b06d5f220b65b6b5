// The run handler's shared instance and the operations the menus call.
#include "run/level_handler.h"

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "support/case_name.h"
#include "support/globals.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "vehicle/ufo_booster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using game::LevelHandler;

// Fixture for handlers with no vehicle, level or menus around them: an engine and a profile
// directory are enough for the shared instance, the tap flag and the volumes. The destructor
// resets the globals in its body, which runs before the members are destroyed, so the engine still
// exists at that point.
class LevelHandlerTest : public ::testing::Test {
protected:
    // Declared before the engine and so destroyed after it: the directory that the profile is
    // configured with outlasts whatever the engine does while it shuts down.
    test::TempDir dir;
    eng::Engine engine;

    // The profile is configured after the reset, so the reset cannot undo the directory chosen for
    // this test.
    LevelHandlerTest() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
    }
    ~LevelHandlerTest() override { game::resetGlobalsForTest(); }

    // The returned reference is formed before the batch goes out of scope, so the object and its
    // component are both created inside the batch. No frame is run here; a test that needs one
    // runs it itself.
    LevelHandler& create() {
        eng::Scene::BuildBatch batch(engine.scene());
        return engine.scene().createObject("Level").addComponent<LevelHandler>();
    }
};

// The handlers overlap on purpose. The second takes over the shared pointer while the first still
// exists, so the first one's teardown must compare the pointer with itself before clearing it.
// Otherwise the destruction of the old level's handler would leave the new level with a null
// instance.
TEST_F(LevelHandlerTest, EachLevelsHandlerReplacesTheSharedInstanceAndClearsItWhenItGoes) {
    LevelHandler& first = create();
    EXPECT_EQ(LevelHandler::instace, &first);
    LevelHandler& second = create();
    EXPECT_EQ(LevelHandler::instace, &second);
    engine.scene().destroy(first.gameObject());
    // The destruction is checked after a frame has run, since a destroyed object is only gone once
    // the frame has processed it.
    engine.runFrame(0.02);
    EXPECT_EQ(LevelHandler::instace, &second) << "an older handler going leaves the current one";
    engine.scene().destroy(second.gameObject());
    engine.runFrame(0.02);
    EXPECT_EQ(LevelHandler::instace, nullptr);
}

// The flag holds no more than the parity of the calls: four calls go true, false, true, false,
// although the fourth was a press. For this reason the timelines further down compare the wanted
// state with b_Tap and call SetTap only when they differ.
TEST_F(LevelHandlerTest, SetTapInvertsSoALostReleaseLeavesTheFlagTheWrongWayRound) {
    LevelHandler& h = create();
    h.SetTap(); // press
    EXPECT_TRUE(h.b_Tap);
    h.SetTap(); // release
    EXPECT_FALSE(h.b_Tap);
    h.SetTap(); // a press whose release is lost
    h.SetTap(); // the next press reads as a release
    EXPECT_FALSE(h.b_Tap);
}

// The sources are assigned by hand, as no frame runs here to look them up. Both volumes, 0.25 and
// 0.5, are exact in binary floats, so plain equality is enough.
TEST_F(LevelHandlerTest, TheEngineAndRocketSoundsFollowTheEffectVolume) {
    game::GameParameter* parameters = nullptr;
    {
        eng::Scene::BuildBatch batch(engine.scene());
        parameters = &engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
    }
    LevelHandler& h = create();
    auto& engineSound = h.gameObject().addComponent<eng::AudioSource>();
    auto& rocket = h.gameObject().addComponent<eng::AudioSource>();
    h.a_UfoEngine = &engineSound;
    h.a_RocketBooster = &rocket;
    parameters->fSoundVolume = 0.25f;
    h.ChangeSoundVolume();
    EXPECT_EQ(engineSound.volume(), 0.25f);
    EXPECT_EQ(rocket.volume(), 0.25f);

    // The rocket source itself still exists on the object; just the handler's reference to it is
    // emptied. Its volume staying at 0.25 while the engine sound moves to 0.5 shows that the empty
    // reference is skipped without stopping the rest of the update.
    h.a_RocketBooster.reset(); // a missing source is skipped
    parameters->fSoundVolume = 0.5f;
    h.ChangeSoundVolume();
    EXPECT_EQ(engineSound.volume(), 0.5f);
    EXPECT_EQ(rocket.volume(), 0.25f);
}

// --- The run, on a small level -----------------------------------------------------------------

using game::enumLevelHandlerState;
using State = enumLevelHandlerState;

// Adds to the shared run fixture a view of the haptic log and short cuts to the situations that
// many tests start from. The order in most tests is: set the stored record, build(), change
// parameters, then drive the run frame by frame.
class Run : public test::RunFixture {
protected:
    // Keeps the order of the log and leaves out the stop entries, so the last element is the
    // latest request. Tests about stops read haptics->entries() directly.
    std::vector<eng::HapticRequest> requests() const {
        std::vector<eng::HapticRequest> out;
        for (const auto& e : haptics->entries())
            if (!e.stop)
                out.push_back(e.request);
        return out;
    }
    // Compares kind and type and ignores strength and duration. It looks through the whole log, so
    // a test that asks about one particular frame clears the log just before that frame.
    bool requested(eng::HapticRequest::Kind kind, eng::HapticType type) const {
        for (const auto& r : requests())
            if (r.kind == kind && r.type == type)
                return true;
        return false;
    }
    // A released driver coming to rest at `speed` while the vehicle stands at `z`.
    void driverRestsAt(float z, float speed) {
        // The vehicle is stopped and placed first because its z gives the score. The pelvis gets
        // its speed after the release, so a speed the release itself may give the driver is
        // overwritten and the rest check sees exactly the value asked for.
        body->setVelocity(glm::vec3(0.0f));
        body->setPosition({0.0f, 2.0f, z});
        ufo->ReleaseRagDol();
        pelvis->setVelocity({speed, 0.0f, 0.0f});
    }
    // The tap jump, released, and one flight frame without a hold: the boosters fire at the next
    // press.
    void flyReleased() {
        tapJump();
        release();
        toFlight();
        frame();
    }
    // Writes the stored option directly. The tests call it before build(), since the handler
    // switches the haptics by it before its first frame.
    void vibration(int on) { game::ProFile::str_ProFileData.OPTONS_iVibration = on; }
};

// Nothing in the test assigns a_UfoEngine: the handler has to find the source itself. A pitch of
// 0.8 is the constant part of the run-up's formula, force / 75 + 0.8, without a share from the
// force.
TEST_F(Run, BeforeTheFirstFrameTheEngineSoundIsTakenFromItsOwnObjectAtTheEffectVolumeAndPitch) {
    parameters->fSoundVolume = 0.4f;
    build();
    frame();
    EXPECT_EQ(level->a_UfoEngine.get(), engineSound);
    EXPECT_FLOAT_EQ(engineSound->volume(), 0.4f);
    EXPECT_FLOAT_EQ(engineSound->pitch(), 0.8f);
    EXPECT_FALSE(engineSound->isPlaying());
    EXPECT_EQ(state(), State::LEVEL_IDLE);
}

class Vibration : public Run, public ::testing::WithParamInterface<int> {};

// The haptics are first set to the opposite of the expected state, so the test cannot pass on a
// value that was there already. The case 2 shows that any non-zero option tested counts as on, not
// just 1.
TEST_P(Vibration, OptionSwitchesTheHapticsBeforeTheFirstFrame) {
    const int option = GetParam();
    engine.haptics().setActive(option == 0);
    vibration(option);
    build();
    frame();
    EXPECT_EQ(engine.haptics().active(), option != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Vibration, ::testing::Values(0, 1, 2));

// Jump level 50 leaves x at 1 and brings y and z to 1.5: the upgrade raises the upward and forward
// parts and not the sideways one. The score starts at 99 so that the reset to 0 can be seen, and
// the extra frames would show an increment that is added again on each frame.
TEST_F(Run, StartAddsTheUpgradesOnceStartsTheEngineAndZeroesTheScore) {
    record().i_JumpLevel = 50;
    record().i_AccelerationLevel = 25;
    parameters->iScores = 99;
    build();
    startRun();
    EXPECT_EQ(ufo->en_UfoState, game::enum_UfoState::UFO_ACCELERATION);
    EXPECT_FLOAT_EQ(level->v_JumpForce.x, 1.0f);
    EXPECT_FLOAT_EQ(level->v_JumpForce.y, 1.5f);
    EXPECT_FLOAT_EQ(level->v_JumpForce.z, 1.5f);
    EXPECT_FLOAT_EQ(level->f_IncrementAcceleration, 6.0f);
    EXPECT_EQ(parameters->iScores, 0);
    EXPECT_TRUE(engineSound->isPlaying());
    frames(3);
    EXPECT_FLOAT_EQ(level->f_IncrementAcceleration, 6.0f) << "added once per run";
}

// The increment is a rate per second. At 32 frames a second each frame adds 6 / 32 = 0.1875, so 32
// frames bring the force from 10 to 16. The pitch is then 16 / 75 + 0.8, about 1.013. The same
// force must reach the vehicle as its forward push.
TEST_F(Run, TheRunUpForceGrowsEveryFrameAndRaisesTheEnginePitch) {
    record().i_AccelerationLevel = 25;
    build();
    startRun(); // the start frame itself does not push
    EXPECT_FLOAT_EQ(level->f_StartUfoAcceleration, 10.0f);
    frames(32);
    const float later = 10.0f + 6.0f; // one second of run-up
    EXPECT_FLOAT_EQ(level->f_StartUfoAcceleration, later);
    EXPECT_FLOAT_EQ(ufo->v_RelativeForce.z, later);
    EXPECT_FLOAT_EQ(engineSound->pitch(), later / 75.0f + 0.8f);
}

// A press sequence during the run-up: before Play, then frame by frame whether the control is held
// and whether the vehicle has passed the start point.
struct PressCase {
    std::string name;
    bool heldBeforePlay;
    std::vector<std::pair<bool, bool>> frames; // {held, past the start point}
    int jumpFrame;                             // index of the frame that jumps; -1: none
};

class PressSequence : public Run, public ::testing::WithParamInterface<PressCase> {};

// Plays the case frame by frame and records the index of the frame that jumps. It stops there,
// since the later entries describe a run-up that is over.
TEST_P(PressSequence, JumpsOnlyOnAFreshPressPastTheStartPoint) {
    const PressCase& c = GetParam();
    build();
    frame();
    if (c.heldBeforePlay)
        press();
    // Play is pressed by writing the state. The frame after it is the start frame, which comes
    // before index 0 of the case's list.
    level->en_LevelHandlerState = State::LEVEL_START;
    frame();
    int jumped = -1;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        const auto [held, past] = c.frames[i];
        // SetTap flips the flag and takes no value, so it is called only when the wanted state
        // differs from the current one. Calling it on each frame would turn a steady hold into a
        // row of presses and releases.
        if (held != level->b_Tap)
            level->SetTap();
        // Set and not cleared again: once one entry has passed the start point, the vehicle stays
        // past it for the rest of the sequence.
        if (past)
            ufo->b_StartPoint = true;
        const float forceBefore = level->f_StartUfoAcceleration;
        frame();
        if (state() == State::LEVEL_JUMP) {
            jumped = static_cast<int>(i);
            break;
        }
        // A press that does not jump must not disturb the run-up either, so the force has to grow
        // on each frame before the jump, held or not.
        EXPECT_GT(level->f_StartUfoAcceleration, forceBefore) << "the run-up goes on at frame " << i;
    }
    EXPECT_EQ(jumped, c.jumpFrame);
    if (c.jumpFrame >= 0) {
        EXPECT_EQ(ufo->en_UfoState, game::enum_UfoState::UFO_FLY);
        // The jump leaves the press marked as not yet let go, which is what keeps the same hold
        // from firing the boosters later.
        EXPECT_FALSE(level->b_NotTap);
    }
}

// The names read as the control, held or free, followed by the vehicle's place, before or past the
// start point.
const std::pair<bool, bool> kHeldBefore{true, false}, kFreeBefore{false, false}, kHeldPast{true, true},
    kFreePast{false, true};

// A jump needs a released frame during the run-up, then a hold past the start. In the second case
// the release at index 1 arms it and the press at 3 jumps. In the fourth the press at 1 waits and
// jumps at 2, still held. In the last case the start frame was released but does not count, so a
// hold from index 0 on never jumps.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressSequence,
    ::testing::Values(
        PressCase{"held from before the run-up", true, {kHeldBefore, kHeldBefore, kHeldPast, kHeldPast}, -1},
        PressCase{"lifted and pressed again past the start",
                  true,
                  {kHeldBefore, kFreePast, kFreePast, kHeldPast},
                  3},
        PressCase{"press before the start point waits", false, {kFreeBefore, kHeldBefore, kHeldBefore}, -1},
        PressCase{
            "that press jumps once the start is passed", false, {kFreeBefore, kHeldBefore, kHeldPast}, 2},
        PressCase{"first frame pressed past the start", false, {kHeldPast, kHeldPast}, -1}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(Run, TheTapJumpKeepsTheVelocityTimesTheMultipliersWithAHapticAndTheFlightStartsHalfASecondLater) {
    vibration(1);
    build();
    startRun();
    // A released frame of the run-up, without which the press below would not count as a fresh
    // one.
    frame();
    body->setMass(1.0e6f); // the run-up force no longer moves it within a step
    body->setVelocity({0.0f, 0.0f, 8.0f});
    // The multipliers act on the velocity the vehicle has at the tap: 8 forward times 0.5 gives
    // the 4 checked below. A factor under 1 makes it clear that the jump scales the speed and does
    // not add to it.
    level->v_JumpForce = {1.0f, 1.0f, 0.5f};
    ufo->b_StartPoint = true;
    press();
    frame();
    ASSERT_EQ(state(), State::LEVEL_JUMP);
    EXPECT_NEAR(body->velocity().z, 4.0f, 1e-4f);
    // Kept in a local because requests() returns a new vector; a reference into the temporary
    // would dangle after this statement.
    const auto all = requests();
    ASSERT_FALSE(all.empty());
    const eng::HapticRequest& jump = all.back();
    EXPECT_EQ(jump.kind, eng::HapticRequest::Kind::Continuous);
    EXPECT_FLOAT_EQ(jump.intensity, 0.35f);
    EXPECT_FLOAT_EQ(jump.sharpness, 0.35f);
    EXPECT_DOUBLE_EQ(jump.duration, 0.5);
    EXPECT_EQ(jump.type, eng::HapticType::HeavyImpact);

    // 0.5 s is exactly 16 frames: still 0 then, below 0 on the 17th. Until then the gauge shows
    // dimmed: the boost is coming but cannot be used yet.
    frames(16);
    EXPECT_EQ(state(), State::LEVEL_JUMP);
    const auto* gauge = boostGauge->getComponent<eng::ui::Widget>();
    EXPECT_TRUE(boostGauge->activeSelf());
    EXPECT_LT(gauge->color.a, 0.5f);
    frame();
    EXPECT_EQ(state(), State::LEVEL_PLAY);
    EXPECT_TRUE(level->b_BoostEnable);
    EXPECT_TRUE(boostGauge->activeSelf());
    EXPECT_FLOAT_EQ(gauge->color.a, 1.0f);
    EXPECT_FLOAT_EQ(level->f_CurentBoostTime, 1.0f);
}

// tapJump() leaves the control held, so the first five flight frames test that the jump's own hold
// neither fires the boosters nor spends boost time. After a release and a new press, one frame
// costs 1/32 s and leaves 0.96875. The gauge value is the same number here because the whole boost
// lasts one second.
TEST_F(Run, AfterATapJumpTheBoostersWaitForAReleaseAndAFreshPress) {
    build();
    tapJump();
    toFlight();
    frames(5); // still held since the jump
    EXPECT_FALSE(ufo->b_BoosterWork);
    EXPECT_FLOAT_EQ(level->f_CurentBoostTime, 1.0f);
    EXPECT_FALSE(rocket->isPlaying());
    release();
    frame();
    press();
    frame();
    EXPECT_TRUE(ufo->b_BoosterWork);
    EXPECT_EQ(ufo->v_RelativeForce, level->v_BoostForce);
    EXPECT_FLOAT_EQ(level->f_CurentBoostTime, 1.0f - 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(parameters->fBoost, 1.0f - 1.0f / 32.0f);
    release();
    frame();
    EXPECT_FALSE(ufo->b_BoosterWork);
    EXPECT_EQ(ufo->v_RelativeForce, glm::vec3(0.0f));
    // Letting go also clears the rumble timer, so the next boost does not start with time left
    // over from this one.
    EXPECT_FLOAT_EQ(level->f_HapticTime, 0.0f);
}

// Press timelines from the jump on (frame 0 is the frame of the jump tap; the flight begins on frame
// 17, so a boost can fire from frame 18): when does the first boost fire?
struct HoldCase {
    std::string name;
    std::vector<std::pair<int, bool>> changes; // {frame, held from then on}, the tap at 0 pressed
    int boostFrame;                            // first frame the boosters fire; -1: never
};

class BoostHold : public Run, public ::testing::WithParamInterface<HoldCase> {};

// Runs the frames after the jump one at a time and notes the first on which the boosters work. The
// limit of 40 lies well past frame 24, the latest boost expected, so a result of -1 means that the
// hold was ignored and not that the test ended too early.
TEST_P(BoostHold, ALetGoAnyTimeAfterTheTapLetsTheNextHoldBoost) {
    const HoldCase& c = GetParam();
    build();
    startRun();
    frame(); // a released frame of the run-up
    ufo->b_StartPoint = true;
    press();
    frame();
    ASSERT_EQ(state(), State::LEVEL_JUMP);
    int boosted = -1;
    for (int f = 1; f < 40 && boosted < 0; ++f) {
        for (const auto& [at, held] : c.changes)
            if (at == f && held != level->b_Tap)
                level->SetTap();
        frame();
        if (ufo->b_BoosterWork)
            boosted = f;
    }
    EXPECT_EQ(boosted, c.boostFrame);
}

// With a release at 2 and a press at 6 the hold is ready long before the flight, so it fires on
// the first possible frame, 18. With a press at 24 it fires at once. The last case has its single
// released frame at 16, inside the jump, which shows that the release is noticed there too and not
// just in flight.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoostHold,
    ::testing::Values(
        HoldCase{"the tap held on", {}, -1}, HoldCase{"tap let go and never pressed again", {{2, false}}, -1},
        HoldCase{"let go and pressed again within the half second", {{2, false}, {6, true}}, 18},
        HoldCase{"let go within the half second and pressed after it", {{3, false}, {24, true}}, 24},
        HoldCase{"let go after the half second, then pressed", {{20, false}, {22, true}}, 22},
        HoldCase{"let go in the last frame of the jump", {{16, false}, {17, true}}, 18}),
    [](const auto& info) { return test::caseName(info.param.name); });

// By the time of the frame step b_Tap is false again, so the jump cannot come from reading that
// flag alone: the press has to be remembered from the call until the next frame handles it.
TEST_F(Run, ATapPressedAndLetGoBetweenTwoFramesStillJumps) {
    build();
    startRun();
    frame();
    ufo->b_StartPoint = true;
    press();
    release(); // both before the next frame step: the flag reads false there
    frame();
    EXPECT_EQ(state(), State::LEVEL_JUMP);
    frame();
    EXPECT_TRUE(level->b_NotTap) << "the tap is over, so the next hold may boost";
}

struct BoostCase {
    int boostLevel;
    int pauseAfter; // held frames before a release of 5 frames; 0: held throughout
    int heldFrames; // frames of hold that spend the boost, the last one included
};

class BoostTime : public Run, public ::testing::WithParamInterface<BoostCase> {};

// Counts held frames until the boosters drop. Level 0 gives 1 s or 32 frames, after which the time
// is exactly 0; the boost ends when it falls below 0, on frame 33. Level 30 gives 1 + 30/30 = 2 s,
// hence 64 + 1. The paused case also needs 33, so released frames cost nothing.
TEST_P(BoostTime, LastsOneSecondPlusTheLevelOverThirtyOfHold) {
    const BoostCase& c = GetParam();
    record().i_BoostLevel = c.boostLevel;
    build();
    flyReleased();
    press();
    int held = 0;
    // The limit ends the loop if the boosters never drop; the count then fails the comparison
    // below instead of hanging the test.
    while (ufo->b_BoostDock && held < 200) {
        // Each pass ends by raising the count, so this equality holds once and there is a single
        // pause.
        if (c.pauseAfter > 0 && held == c.pauseAfter) {
            release();
            frames(5);
            press();
        }
        frame();
        ++held;
    }
    EXPECT_EQ(held, c.heldFrames);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoostTime,
                         ::testing::Values(BoostCase{0, 0, 33}, BoostCase{30, 0, 65}, BoostCase{0, 10, 33}),
                         [](const auto& info) {
                             return "level" + std::to_string(info.param.boostLevel) +
                                    (info.param.pauseAfter ? "_with_a_pause" : "");
                         });

TEST_F(Run, TheFrameTheBoostRunsOutDropsTheBoostersThrowsTheDriverAndStillRumbles) {
    vibration(1);
    build();
    flyReleased();
    press();
    // After 32 held frames the time left is exactly 0 and the boosters are still on. The log is
    // cleared here so that the rumble found below must come from the one frame on which they drop.
    frames(32);
    ASSERT_TRUE(ufo->b_BoostDock);
    ASSERT_TRUE(rocket->isPlaying());
    haptics->clear();
    frame();
    EXPECT_FALSE(ufo->b_BoostDock);
    EXPECT_FALSE(level->b_BoostEnable);
    EXPECT_TRUE(ufo->b_FreeRegDol);
    EXPECT_EQ(ufo->v_RelativeForce, glm::vec3(0.0f));
    EXPECT_EQ(parameters->fBoost, 0.0f);
    EXPECT_EQ(level->f_CurentBoostTime, 0.0f);
    EXPECT_FALSE(rocket->isPlaying());
    EXPECT_TRUE(requested(eng::HapticRequest::Kind::Continuous, eng::HapticType::MediumImpact));
    haptics->clear();
    frames(3); // held on: nothing more
    EXPECT_FALSE(ufo->b_BoostDock);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(state(), State::LEVEL_PLAY) << "the thrown driver flies on";
}

// The gauge is a share of the total time, and with a total of 0 a plain division would be 0 / 0.
// The result of that, NaN, compares unequal to everything, so the equality with 0 would fail on
// it.
TEST_F(Run, ABoostTimeOfZeroGivesAnEmptyGaugeNotANumberThatIsNone) {
    record().i_BoostLevel = -30; // 1 + -30/30 = 0 seconds
    build();
    flyReleased();
    press();
    frame();
    EXPECT_EQ(parameters->fBoost, 0.0f);
    EXPECT_FALSE(ufo->b_BoostDock);
}

// withBoosters has to be set before build(), which sets up the vehicle. Forty held frames are more
// than the 33 a full boost takes, so a hidden countdown would have run out and thrown the driver
// by then.
TEST_F(Run, WithoutBoostersHoldingNeverBoosts) {
    withBoosters = false;
    build();
    flyReleased();
    EXPECT_FALSE(level->b_BoostEnable);
    press();
    frames(40);
    EXPECT_FALSE(ufo->b_FreeRegDol);
    EXPECT_EQ(ufo->v_RelativeForce, glm::vec3(0.0f));
}

struct RestCase {
    float speed;
    bool wins;
};

class DriverRest : public Run, public ::testing::WithParamInterface<RestCase> {};

// The limit itself does not count as rest: 0.1 flies on and 0.099 wins on the very next frame.
TEST_P(DriverRest, EndsTheRunBelowOneTenth) {
    build();
    flyReleased();
    driverRestsAt(20.0f, GetParam().speed);
    frame();
    EXPECT_EQ(state(), GetParam().wins ? State::LEVEL_WIN : State::LEVEL_PLAY);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverRest, ::testing::Values(RestCase{0.1f, false}, RestCase{0.099f, true}),
                         [](const auto& info) { return info.param.wins ? "slower" : "exactly_0_1"; });

// The pelvis is at zero speed, which would win at once for a thrown driver. What is missing is
// ReleaseRagDol(), so this holds the rule that rest counts only after the driver has left the
// vehicle.
TEST_F(Run, ADriverStillInTheVehicleNeverEndsTheRun) {
    build();
    flyReleased();
    pelvis->setVelocity(glm::vec3(0.0f));
    frames(5);
    EXPECT_EQ(state(), State::LEVEL_PLAY);
}

// The vehicle's z at the win, the best score before it and the run's coins before it.
struct ScoreCase {
    std::string name;
    float z;
    int best;
    int coinsBefore;
    int score;
    int coinsAfter;
    bool record;
};

class Score : public Run, public ::testing::WithParamInterface<ScoreCase> {};

// 57.9 is cut to 57, so 10 coins become 67. Beating 57 with 58 pays twice, 116, while equalling
// the best is no record. A distance of -3 beats a best of -10 and is a record, yet it takes no
// coins away.
TEST_P(Score, IsTheTruncatedDistanceAndPaysItOnceOrTwiceForARecord) {
    const ScoreCase& c = GetParam();
    record().iTopScores = c.best;
    build();
    flyReleased();
    parameters->iCurentCoins = c.coinsBefore;
    driverRestsAt(c.z, 0.0f);
    frame();
    ASSERT_EQ(state(), State::LEVEL_WIN);
    EXPECT_EQ(parameters->iScores, c.score);
    EXPECT_EQ(parameters->iCurentCoins, c.coinsAfter);
    EXPECT_EQ(level->newRecord(), c.record);
    EXPECT_EQ(record().iTopScores, c.best) << "raised by the results panel, not here";
}

// The last score case starts 600 below this and earns 2 * 500 = 1000. An ordinary int addition
// would overflow, so the sum has to be held at the maximum.
constexpr int kMax = std::numeric_limits<int>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, Score,
    ::testing::Values(ScoreCase{"57.9 below a best of 60", 57.9f, 60, 10, 57, 67, false},
                      ScoreCase{"57 equals the best", 57.0f, 57, 0, 57, 57, false},
                      ScoreCase{"58 beats 57", 58.0f, 57, 0, 58, 116, true},
                      ScoreCase{"behind the start pays nothing", -3.5f, -10, 20, -3, 20, true},
                      ScoreCase{"coins stop at the largest count", 500.0f, 0, kMax - 600, 500, kMax, true}),
    [](const auto& info) { return test::caseName(info.param.name); });

// --- The launch rating --------------------------------------------------------------------------

struct RatingCase {
    const char* name;
    float z, fromZ, topZ;
    game::enumKickResult rating;
};

class Rating : public ::testing::TestWithParam<RatingCase> {};

TEST_P(Rating, ATapIsRatedByHowFarAlongTheWayToTheRampsTopItCame) {
    const RatingCase& c = GetParam();
    EXPECT_EQ(game::kickResultAt(c.z, c.fromZ, c.topZ), c.rating);
}

using Kick = game::enumKickResult;
// From the start line at -13 to the first level's ramp top at 2: 15 m.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rating,
    ::testing::Values(RatingCase{"on the start line", -13.0f, -13.0f, 2.0f, Kick::KICK_EARLY},
                      RatingCase{"just short of good", -6.4f, -13.0f, 2.0f, Kick::KICK_EARLY},
                      RatingCase{"just good", -6.1f, -13.0f, 2.0f, Kick::KICK_GOOD},
                      RatingCase{"just short of perfect", -1.1f, -13.0f, 2.0f, Kick::KICK_GOOD},
                      RatingCase{"just perfect", -0.9f, -13.0f, 2.0f, Kick::KICK_PERFECT},
                      RatingCase{"at the top", 2.0f, -13.0f, 2.0f, Kick::KICK_PERFECT},
                      RatingCase{"past the top", 2.1f, -13.0f, 2.0f, Kick::KICK_LATE},
                      RatingCase{"a ramp behind the line, before it", -20.0f, -13.0f, -15.0f,
                                 Kick::KICK_PERFECT},
                      RatingCase{"a ramp behind the line, past it", -14.0f, -13.0f, -15.0f, Kick::KICK_LATE}),
    [](const auto& info) { return test::caseName(info.param.name); });

// The positions lie well inside their ratings, because the run-up moves the car a little further
// between being placed and the tap.
struct LaunchCase {
    const char* name;
    float z; // where the car is when the tap comes
    game::enumKickResult rating;
};

class Launch : public Run, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, TheRunRatesItsJumpWhereTheTapCameAndARunStartsUnrated) {
    build();
    level->f_RampTopZ = 2.0f;
    // A leftover rating is planted so that the start of the run has something to clear.
    level->en_KickResult = Kick::KICK_PERFECT; // the last run's
    startRun();
    EXPECT_EQ(level->en_KickResult, Kick::KICK_NONE) << "no tap yet";
    frame();
    body->setPosition({0.0f, 2.0f, GetParam().z});
    // One frame between the placing and the tap. The vehicle's real z at the check is printed if
    // the rating is not the expected one.
    frame();
    ufo->b_StartPoint = true;
    press();
    frame();
    ASSERT_EQ(state(), State::LEVEL_JUMP);
    EXPECT_EQ(level->en_KickResult, GetParam().rating) << ufo->transform().position().z;
}

// The bot taps between -12.5 and -4; a player who waits for the ramp's top is rated above it.
INSTANTIATE_TEST_SUITE_P(Cases, Launch,
                         ::testing::Values(LaunchCase{"before the ramp", -12.0f, Kick::KICK_EARLY},
                                           LaunchCase{"on the ramp", -4.0f, Kick::KICK_GOOD},
                                           LaunchCase{"near its top", 0.5f, Kick::KICK_PERFECT},
                                           LaunchCase{"past its top", 3.5f, Kick::KICK_LATE}),
                         [](const auto& info) { return test::caseName(info.param.name); });

// --- What the options change in a run --------------------------------------------------------------

struct SettingCase {
    const char* name;
    int difficulty;
    bool timeBar;
    float boostTime;
    int heldFrames; // of hold that spend the boost, at 32 frames a second
    int coins;      // of a first run of 100 m: its distance and the record bonus
    bool gauge;
};

class Setting : public Run, public ::testing::WithParamInterface<SettingCase> {};

// A first run of 100 m earns 100 for the distance and 100 for the record, 200 on normal. Easy has
// 1.5 times the boost, 48 + 1 frames, and three quarters of the coins. Hard has two thirds of the
// boost, 21.3 frames and so 22, and one and a half times the coins. Turning the time bar off hides
// the gauge but leaves the boost unchanged.
TEST_P(Setting, ChangesTheBoostTheCoinsAndTheGauge) {
    const SettingCase& c = GetParam();
    build();
    // Set after build() and before the run starts, so these values are in place when the run takes
    // them up.
    parameters->iDifficulty = c.difficulty;
    parameters->b_UseTimeLimit = c.timeBar;
    flyReleased();
    EXPECT_FLOAT_EQ(level->boostTime(), c.boostTime);
    EXPECT_EQ(boostGauge->activeSelf(), c.gauge);
    press();
    int held = 0;
    while (ufo->b_BoostDock && held < 200) {
        frame();
        ++held;
    }
    EXPECT_EQ(held, c.heldFrames);
    EXPECT_EQ(boostGauge->activeSelf(), c.gauge);
    driverRestsAt(100.0f, 0.0f);
    frame();
    ASSERT_EQ(state(), State::LEVEL_WIN);
    EXPECT_EQ(parameters->iCurentCoins, c.coins);
    EXPECT_EQ(parameters->i_RunCoinsBy[0] + parameters->i_RunCoinsBy[1], c.coins) << "distance and record";
}

INSTANTIATE_TEST_SUITE_P(Cases, Setting,
                         ::testing::Values(SettingCase{"normal", 1, true, 1.0f, 33, 200, true},
                                           SettingCase{"easy", 0, true, 1.5f, 49, 150, true},
                                           SettingCase{"hard", 2, true, 2.0f / 3.0f, 22, 300, true},
                                           SettingCase{"time bar off", 1, false, 1.0f, 33, 200, false},
                                           SettingCase{"out of range plays as normal", 7, true, 1.0f, 33, 200,
                                                       true}),
                         [](const auto& info) { return test::caseName(info.param.name); });

// Where the run stands when a collider tagged "Player" reaches the finish.
enum class AtFinish { Menu, RunUp, Boosting, AfterARestWin, AfterAFailure };

struct FinishCase {
    const char* name;
    AtFinish at;
    bool ends;
};

class FinishReached : public Run, public ::testing::WithParamInterface<FinishCase> {};

// Brings the run to the given stage, calls Finish() directly and checks the effects before another
// frame runs. In stages where no run is live, Finish() must leave the state, score, coins and
// results delay as they were.
TEST_P(FinishReached, EndsALiveRunAsAWinScoredOnceAndStopsWhatTheRunDrives) {
    const FinishCase& c = GetParam();
    vibration(1);
    record().iTopScores = 1000; // no record: the distance is paid once
    build();
    switch (c.at) {
    case AtFinish::Menu:
        frame();
        break;
    case AtFinish::RunUp:
        startRun();
        break;
    case AtFinish::Boosting:
        flyReleased();
        press();
        frames(3);
        ASSERT_TRUE(ufo->b_BoosterWork);
        ASSERT_TRUE(rocket->isPlaying());
        ASSERT_TRUE(engineSound->isPlaying());
        break;
    case AtFinish::AfterARestWin:
        flyReleased();
        driverRestsAt(30.0f, 0.0f);
        // Two frames: the first sees the driver at rest and wins, the second handles the win and
        // moves on to LEVEL_FINISH.
        frames(2);
        ASSERT_EQ(state(), State::LEVEL_FINISH);
        break;
    case AtFinish::AfterAFailure:
        flyReleased();
        level->en_LevelHandlerState = State::LEVEL_CRASH;
        frames(2);
        ASSERT_EQ(state(), State::LEVEL_LOSE);
        break;
    }
    // Moved after the stage is set up, so 412 can only come from a score taken at the finish and
    // not from the earlier rest win at 30.
    body->setPosition({0.0f, 2.0f, 412.7f});
    const State before = state();
    const int scoreBefore = parameters->iScores;
    const int coinsBefore = parameters->iCurentCoins;
    const double delayBefore = level->finishDelayTime();
    // Cleared so that the first entry afterwards belongs to Finish(). It must be a stop in the
    // run-up case as well, where no boost was rumbling.
    haptics->clear();

    level->Finish();
    if (!c.ends) {
        EXPECT_EQ(state(), before);
        EXPECT_EQ(parameters->iScores, scoreBefore);
        EXPECT_EQ(parameters->iCurentCoins, coinsBefore);
        EXPECT_EQ(level->finishDelayTime(), delayBefore);
        return;
    }
    EXPECT_EQ(state(), State::LEVEL_WIN);
    EXPECT_EQ(parameters->iScores, 412);
    EXPECT_EQ(parameters->iCurentCoins, coinsBefore + 412);
    EXPECT_EQ(ufo->v_RelativeForce, glm::vec3(0.0f));
    EXPECT_FALSE(ufo->b_BoosterWork);
    EXPECT_FALSE(rocket->isPlaying());
    EXPECT_FALSE(engineSound->isPlaying());
    EXPECT_FLOAT_EQ(level->f_HapticTime, 0.0f);
    ASSERT_FALSE(haptics->entries().empty());
    EXPECT_TRUE(haptics->entries().front().stop) << "the boost's rumble is released";
    frame();
    EXPECT_EQ(state(), State::LEVEL_FINISH);
    EXPECT_TRUE(requested(eng::HapticRequest::Kind::Pulse, eng::HapticType::Success));
    // The finish can be reported more than once for the same run, so a repeated call must neither
    // pay again nor set the state back to LEVEL_WIN.
    level->Finish();
    EXPECT_EQ(state(), State::LEVEL_FINISH) << "a second finish changes nothing";
    EXPECT_EQ(parameters->iCurentCoins, coinsBefore + 412);
}

INSTANTIATE_TEST_SUITE_P(Cases, FinishReached,
                         ::testing::Values(FinishCase{"in the menu", AtFinish::Menu, false},
                                           FinishCase{"in the run-up", AtFinish::RunUp, true},
                                           FinishCase{"during the boost", AtFinish::Boosting, true},
                                           FinishCase{"after a rest win", AtFinish::AfterARestWin, false},
                                           FinishCase{"after a failure", AtFinish::AfterAFailure, false}),
                         [](const auto& info) { return test::caseName(info.param.name); });

// Whatever writes LEVEL_WIN into the state, the frame that handles it stops the boost and scores.
TEST_F(Run, AWinWrittenIntoTheStateStopsTheBoostAndIsScored) {
    build();
    flyReleased();
    press();
    frames(3);
    ASSERT_TRUE(ufo->b_BoosterWork);
    // This goes round Finish(), so stopping the sounds and the force and taking the score are left
    // to the frame that handles the state.
    level->en_LevelHandlerState = State::LEVEL_WIN;
    frame();
    EXPECT_EQ(state(), State::LEVEL_FINISH);
    EXPECT_EQ(ufo->v_RelativeForce, glm::vec3(0.0f));
    EXPECT_FALSE(ufo->b_BoosterWork);
    EXPECT_FALSE(rocket->isPlaying());
    EXPECT_FALSE(engineSound->isPlaying());
    EXPECT_TRUE(level->winScored());
    EXPECT_EQ(parameters->iScores, game::scoreFromDistance(ufo->transform().position().z));
}

struct DistanceCase {
    float z;
    int score;
};

class Distance : public ::testing::TestWithParam<DistanceCase> {};

// Converting a float outside the range of int, or NaN, is undefined in C++, so the range has to be
// checked before the cast. 2147483520 is the largest float below 2^31 and still converts, and
// -2^31 is exactly the smallest int. 3.0e9 is past the range and gives 0, not the nearest limit.
TEST_P(Distance, TruncatesTowardZeroAndAnythingUnrepresentableIsZero) {
    EXPECT_EQ(game::scoreFromDistance(GetParam().z), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(Cases, Distance,
                         ::testing::Values(DistanceCase{57.9f, 57}, DistanceCase{-3.5f, -3},
                                           DistanceCase{0.99f, 0}, DistanceCase{std::nanf(""), 0},
                                           DistanceCase{std::numeric_limits<float>::infinity(), 0},
                                           DistanceCase{3.0e9f, 0}, DistanceCase{-3.0e9f, 0},
                                           DistanceCase{2147483520.0f, 2147483520},
                                           DistanceCase{-2147483648.0f, std::numeric_limits<int>::min()}));

struct DelayCase {
    int best;
    double delay;
};

class ResultsDelay : public Run, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(ResultsDelay, ShowsTheWinPanelAfterTheDelayWithASuccessPulse) {
    vibration(1);
    record().iTopScores = GetParam().best;
    build();
    flyReleased();
    driverRestsAt(30.0f, 0.0f);
    frame();
    ASSERT_EQ(state(), State::LEVEL_WIN);
    haptics->clear();
    frame();
    ASSERT_EQ(state(), State::LEVEL_FINISH);
    EXPECT_TRUE(requested(eng::HapticRequest::Kind::Pulse, eng::HapticType::Success));
    const double winClock = engine.time().time();
    EXPECT_NEAR(level->finishDelayTime(), winClock + GetParam().delay, 1e-9);
    // Switched on by hand, so that finding it hidden at the end shows that the finishing run hides
    // it.
    boostGauge->setActive(true);
    while (!level->b_ShowResults && engine.time().time() < winClock + 5.0) {
        EXPECT_FALSE(winPanel->activeSelf());
        frame();
    }
    EXPECT_GT(engine.time().time(), winClock + GetParam().delay);
    EXPECT_LE(engine.time().time(), winClock + GetParam().delay + kFrame + 1e-9);
    EXPECT_TRUE(winPanel->activeSelf());
    EXPECT_FALSE(parameters->bTaskFail);
    EXPECT_FALSE(boostGauge->activeSelf()) << "the gauge is hidden while the run finishes";
    // The stored best is raised along with the results: 30 replaces 10, while 50 stays.
    EXPECT_EQ(record().iTopScores, std::max(GetParam().best, 30));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultsDelay, ::testing::Values(DelayCase{50, 1.4}, DelayCase{10, 1.7}),
                         [](const auto& info) { return info.param.best > 30 ? "plain" : "after_a_record"; });

// The run ends on the driver's rest: from that frame the driver sleeps; the vehicle, still rolling,
// and the boosters it dropped sleep once the results show. A crash (the recovery may fly on) does not.
TEST_F(Run, TheDriverRestsAtTheWinAndTheVehicleAndItsBoostersWhenTheResultsShow) {
    build();
    flyReleased();
    press();
    // The check of the state ends the loop if the run ends before the boosters drop; the assertion
    // below then reports it.
    while (ufo->b_BoostDock && state() == State::LEVEL_PLAY)
        frame(); // boosts until the boosters drop and the driver is thrown
    release();
    ASSERT_TRUE(ufo->b_FreeRegDol) << "the premise: the boost ran out";
    std::vector<eng::Rigidbody*> boosters;
    // Boosters that have dropped are looked up by their component across the whole scene, so the
    // search does not depend on where they hang after the drop.
    for (const auto& o : scene().objects())
        if (o->getComponent<game::UfoBooster>())
            boosters.push_back(o->getComponent<eng::Rigidbody>());
    ASSERT_EQ(boosters.size(), 2u);
    // The small vehicle keeps its bodies awake for exact velocities; the game's may sleep.
    pelvis->setSleepThreshold(0.8f);
    body->setSleepThreshold(0.8f);
    // Below the rest limit of 0.1, so the next frame wins, while the vehicle keeps 12 forward and
    // would go on rolling unless it is put to sleep.
    pelvis->setVelocity(glm::vec3(0.05f, 0.0f, 0.0f));
    body->setVelocity({0.0f, 0.0f, 12.0f});
    frame();
    ASSERT_EQ(state(), State::LEVEL_WIN);
    EXPECT_TRUE(pelvis->isSleeping()) << "the driver lies still from the frame the run ends on it";
    EXPECT_FALSE(body->isSleeping()) << "the vehicle rolls on until the results";
    while (!level->b_ShowResults && engine.time().time() < 10.0)
        frame();
    ASSERT_TRUE(level->b_ShowResults);
    frame();
    EXPECT_TRUE(body->isSleeping());
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    for (eng::Rigidbody* b : boosters)
        EXPECT_TRUE(b->isSleeping()) << "a dropped booster";
}

TEST_F(Run, ACrashLeavesTheVehicleAwakeUnderItsPanel) {
    build();
    flyReleased();
    body->setVelocity({0.0f, 0.0f, 12.0f});
    level->en_LevelHandlerState = State::LEVEL_CRASH;
    frames(3);
    ASSERT_TRUE(level->b_ShowResults);
    EXPECT_FALSE(body->isSleeping()) << "a continue flies on from where it was";
}

struct LineCase {
    int best;
    int runs;
    bool lineMoved;
    bool helpShown;
};

class RecordLine : public Run, public ::testing::WithParamInterface<LineCase> {};

// A best of 10 leaves the line inactive in its old place; 11 puts it at z 12. Scores are cut to
// whole metres, so 12 is the first z that scores more than 11. The help still shows with 3 runs
// counted and is gone with 4.
TEST_P(RecordLine, MarksABestAboveTenAndTheHelpShowsForTheFirstRuns) {
    const LineCase& c = GetParam();
    record().iTopScores = c.best;
    record().i_TotalLevelCount = c.runs;
    build();
    startRun();
    EXPECT_EQ(startHelp->activeSelf(), c.helpShown);
    EXPECT_EQ(recordLine->activeSelf(), c.lineMoved);
    const glm::vec3 at = recordLine->transform().position();
    if (c.lineMoved) {
        EXPECT_EQ(at, glm::vec3(0.0f, 1.0f, static_cast<float>(c.best) + 1.0f));
    } else {
        EXPECT_EQ(at, glm::vec3(5.0f, 0.0f, 3.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordLine,
                         ::testing::Values(LineCase{10, 3, false, true}, LineCase{11, 4, true, false}),
                         [](const auto& info) { return "best" + std::to_string(info.param.best); });

// This level's best, kept in its own stored slot, stands a flag beside the track.
struct FlagCase {
    std::string name;
    int levelIndex;
    int storedAtIndex; // the level whose best is set
    int best;
    bool shown;
};

class LevelBestFlag : public Run, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(LevelBestFlag, StandsAMetrePastThisLevelsBestAboveTenAtTheTracksEdge) {
    // levelBest() gives null for a level without a stored slot, so the pointer is tested before
    // writing. Of the indices used here 8 still has a slot; 9 and -1 get no flag.
    const FlagCase& c = GetParam();
    if (std::int32_t* best = game::levelBest(record(), c.storedAtIndex))
        *best = c.best;
    record().iTopScores = 500; // the record line follows the overall best, not this
    build();
    level->i_LevelIndex = c.levelIndex;
    startRun();
    EXPECT_EQ(levelFlag->activeSelf(), c.shown);
    if (c.shown) {
        EXPECT_EQ(levelFlag->transform().position(), glm::vec3(-9.0f, 0.0f, static_cast<float>(c.best) + 1.0f));
    }
    EXPECT_EQ(recordLine->transform().position().z, 501.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelBestFlag,
                         ::testing::Values(FlagCase{"best_11", 0, 0, 11, true}, FlagCase{"best_10", 0, 0, 10, false},
                                           FlagCase{"third_level", 2, 2, 80, true},
                                           FlagCase{"another_levels_best", 2, 0, 80, false},
                                           FlagCase{"ninth_level", 8, 8, 40, true},
                                           FlagCase{"past_the_stored_levels", 9, 8, 40, false},
                                           FlagCase{"not_in_the_list", -1, 0, 40, false}),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(Run, PassingTheFlagBurstsOnceAndAWonRunRaisesOnlyThisLevelsBest) {
    vibration(1);
    *game::levelBest(record(), 0) = 40;
    *game::levelBest(record(), 1) = 70;
    build();
    flyReleased();
    body->setPosition({0.0f, 2.0f, 40.9f}); // scores 40: level with the best, not past it
    frame();
    EXPECT_FALSE(level->levelBestPassed());
    EXPECT_EQ(levelBurst->aliveCount(), 0u);
    haptics->clear();
    body->setPosition({0.0f, 2.0f, 41.0f});
    frame();
    EXPECT_TRUE(level->levelBestPassed());
    EXPECT_GT(levelBurst->aliveCount(), 0u);
    EXPECT_GT(levelBurst->transform().position().z, 41.0f) << "ahead of the car, in the camera's view";
    EXPECT_TRUE(requested(eng::HapticRequest::Kind::Pulse, eng::HapticType::Success));
    // Removes the first burst's particles, so any that are alive after the next frame would have
    // to come from a second burst.
    levelBurst->clear();
    body->setPosition({0.0f, 2.0f, 45.0f});
    frame();
    EXPECT_EQ(levelBurst->aliveCount(), 0u) << "once a run";

    driverRestsAt(55.0f, 0.0f);
    // Eighty frames are 2.5 s, more than the longer results delay of 1.7 s, so the loop ends on
    // the results and not on its limit.
    for (int i = 0; i < 80 && !level->b_ShowResults; ++i)
        frame();
    ASSERT_TRUE(level->b_ShowResults);
    EXPECT_EQ(*game::levelBest(record(), 0), 55);
    EXPECT_EQ(*game::levelBest(record(), 1), 70) << "another level's best stays";
    EXPECT_TRUE(parameters->b_NewLevelBest);
}

TEST_F(Run, AFirstRunOnALevelSetsItsBestWithoutPraiseForIt) {
    build();
    flyReleased();
    driverRestsAt(55.0f, 0.0f);
    for (int i = 0; i < 80 && !level->b_ShowResults; ++i)
        frame();
    ASSERT_TRUE(level->b_ShowResults);
    EXPECT_EQ(*game::levelBest(record(), 0), 55);
    EXPECT_FALSE(parameters->b_NewLevelBest) << "no flag stood there to beat";
}

// Passing is measured on the car, at 80 and well past the flag at 41, but the burst is placed from
// the thrown driver at 30. The upper bound of 60 rules out a burst placed from the car.
TEST_F(Run, OnceTheDriverIsThrownTheBurstGoesUpAheadOfTheDriverTheCameraFollows) {
    *game::levelBest(record(), 0) = 40;
    build();
    flyReleased();
    ufo->ReleaseRagDol();
    pelvis->setPosition({0.0f, 1.0f, 30.0f});
    pelvis->setVelocity(glm::vec3(0.0f));
    body->setPosition({0.0f, 2.0f, 80.0f}); // the car the score measures rolls on far ahead
    frame();
    ASSERT_TRUE(level->levelBestPassed());
    const float z = levelBurst->transform().position().z;
    EXPECT_GT(z, 30.0f);
    EXPECT_LT(z, 60.0f);
}

// The setting takes away just the particles. The flag still counts as passed, so whatever depends
// on levelBestPassed() behaves the same with and without it.
TEST_F(Run, WithReduceMotionTheFlagIsPassedWithoutTheBurst) {
    *game::levelBest(record(), 0) = 40;
    build();
    parameters->b_ReduceMotion = true;
    flyReleased();
    body->setPosition({0.0f, 2.0f, 60.0f});
    frame();
    EXPECT_TRUE(level->levelBestPassed());
    EXPECT_EQ(levelBurst->aliveCount(), 0u);
}

TEST_F(Run, AFailedRunLeavesThisLevelsBest) {
    *game::levelBest(record(), 0) = 40;
    build();
    flyReleased();
    body->setPosition({0.0f, 2.0f, 90.0f});
    // A score above the stored 40 is planted, so the best would visibly change if a failed run
    // were stored like a won one.
    parameters->iScores = 90;
    level->en_LevelHandlerState = State::LEVEL_CRASH;
    frames(3);
    ASSERT_TRUE(level->b_ShowResults);
    EXPECT_EQ(*game::levelBest(record(), 0), 40);
}

// The states advance one per frame: the crash becomes LEVEL_LOSE, the next frame shows the panel,
// and after LEVEL_WAIT_RECOVERY two frames lead through LEVEL_RECOVERY back to flight. The boost
// time and the docked boosters must come through unchanged.
TEST_F(Run, ACrashShowsTheRecoveryPanelAndAContinueGoesBackToFlightAsItWas) {
    vibration(1);
    build();
    eng::GameObject& hint = scene().createObject("Hint");
    bar->m_RunHint = &hint;
    flyReleased();
    const float boostLeft = level->f_CurentBoostTime;
    level->en_LevelHandlerState = State::LEVEL_CRASH;
    frame();
    EXPECT_EQ(state(), State::LEVEL_LOSE);
    EXPECT_TRUE(requested(eng::HapticRequest::Kind::Pulse, eng::HapticType::Failure));
    frame();
    EXPECT_TRUE(level->b_ShowResults);
    EXPECT_TRUE(parameters->bTaskFail);
    EXPECT_TRUE(parameters->b_RunCoinsFinal) << "nothing pays while the results show";
    EXPECT_TRUE(recoveryPanel->activeSelf());
    // Closed by hand while the run is still lost: if the handler opened the panel on every frame
    // of that state, the player could not close it.
    recoveryPanel->setActive(false);
    frames(3);
    EXPECT_FALSE(recoveryPanel->activeSelf()) << "shown once";

    haptics->clear();
    hint.setActive(true); // the run HUD comes back whole with the continue
    level->en_LevelHandlerState = State::LEVEL_WAIT_RECOVERY;
    frame();
    EXPECT_EQ(state(), State::LEVEL_RECOVERY);
    frame();
    EXPECT_EQ(state(), State::LEVEL_PLAY);
    EXPECT_FALSE(level->b_ShowResults);
    EXPECT_FALSE(parameters->b_RunCoinsFinal) << "the continued run earns again";
    EXPECT_FALSE(hint.activeSelf()) << "the run-up's hint is not for a run in the air";
    EXPECT_TRUE(requested(eng::HapticRequest::Kind::Pulse, eng::HapticType::Selection));
    EXPECT_FLOAT_EQ(level->f_CurentBoostTime, boostLeft);
    EXPECT_TRUE(ufo->b_BoostDock);
}

// The engine sound runs on through the jump and into the flight; touching down is what ends it,
// while the run itself may still go on.
TEST_F(Run, TheEngineSoundStopsOnLandingInFlight) {
    build();
    tapJump();
    toFlight();
    ASSERT_TRUE(engineSound->isPlaying());
    ufo->b_Landing = true;
    frame();
    EXPECT_FALSE(engineSound->isPlaying());
}

// With the vehicle's reference emptied, the start request stays pending in the state and is not
// dropped or half carried out.
TEST_F(Run, WithoutAVehicleTheMachineWaits) {
    build();
    level->m_Ufo.reset();
    frame();
    level->en_LevelHandlerState = State::LEVEL_START;
    frames(3);
    EXPECT_EQ(state(), State::LEVEL_START);
}

// The pulse is requested inside the call itself, in the menu state and without a frame afterwards,
// so it does not depend on the run's state machine.
TEST_F(Run, BallReleaseIsALightPulse) {
    vibration(1);
    build();
    frame();
    level->BallRelease(true);
    EXPECT_TRUE(requested(eng::HapticRequest::Kind::Pulse, eng::HapticType::LightImpact));
}

} // namespace
