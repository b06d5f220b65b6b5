// The animation sets: which clip each walker state plays, the idle cycle and its hand-over mark, the
// greeting alternation and the free-for-greeting flag, and the restart of a clip past the mark.
#include "crowd_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::enum_NpcAiState;
using game::enum_PlayerAiState;
using Npc = game::Npc_EnemyManager;
using Player = game::Player_Manager;

// Drives the animation sets of the crowd walkers by hand: a state is requested, the watched clip
// is moved to a chosen normalised time, and the set's update decides whether the next clip takes
// over. The walkers have no path, and apart from the frame loop in the last test no engine frame
// runs, so clips move just as far as a test moves them. The reference members are initialised in
// declaration order, each from the one before, so that order has to stay.
struct NpcSet {
    test::CrowdScene s;
    game::Npc_AI& walker = s.npc(nullptr);
    Npc& set = *walker.gameObject().getComponentInChildren<Npc>();
    eng::Animation& anim = *set.animation();

    // The clip the last cross-fade went to: the one playing that is not on its way out.
    std::string fadingIn() const {
        std::string found;
        for (const std::string& name : test::crowdClipNames()) {
            const eng::AnimationState* st = anim.state(name);
            // A clip started by the latest request has not been advanced yet and reads 0, while
            // handOver() has moved the earlier ones on. If two clips read 0, the later name in
            // crowdClipNames() wins: when a hand-over has just started an idle clip and a greeting
            // is requested at once, the greeting is reported, as the greetings are listed after
            // the idles. With no match the result is empty.
            if (st->isPlaying() && st->time() == 0.0f)
                found = name;
        }
        return found;
    }
    // Plays on a little (so only a clip started next reads time 0), puts the clip the handler watches
    // at `normalised` and lets the handler run once.
    void handOver(const std::string& clip, float normalised = 0.96f) {
        anim.advance(0.01f);
        anim.state(clip)->setNormalizedTime(normalised);
        // The update is called directly instead of through a frame, so the handler reads exactly
        // the time set above; a frame would move the clip on first and blur tests close to the
        // mark.
        set.onUpdate();
    }
};

TEST(NpcEnemyManager, FindsItsWalkerAndAnimationOnCreation) {
    NpcSet n;
    // No frame has run at this point, so both links must already be in place when npc() returns.
    EXPECT_EQ(n.set.m_Npc_AI, &n.walker);
    EXPECT_EQ(n.set.animation(),
              n.walker.gameObject().transform().child(0)->gameObject().getComponent<eng::Animation>());
}

TEST(NpcEnemyManager, FourGreetingsAlternateAndEachHoldsTheFlagUntilItsClipIsDone) {
    NpcSet n;
    const std::vector<std::pair<std::string, Npc::AnimationHandle>> expected{
        {"hi_01", &Npc::Hi_01}, {"hi_02", &Npc::Hi_02}, {"hi_01", &Npc::Hi_01}, {"hi_02", &Npc::Hi_02}};
    for (const auto& [clip, handler] : expected) {
        n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_SET_HI);
        EXPECT_EQ(n.fadingIn(), clip);
        EXPECT_EQ(n.set.animationState, handler);
        EXPECT_FALSE(n.set.b_FreeFor_Hi);
        // At 0.5 the clip is short of the mark and the flag must stay down; the second call uses
        // the default 0.96, which is past it and ends the greeting.
        n.handOver(clip, 0.5f);
        EXPECT_FALSE(n.set.b_FreeFor_Hi) << clip << " half played";
        n.handOver(clip);
        EXPECT_TRUE(n.set.b_FreeFor_Hi) << clip << " done";
    }
}

TEST(NpcEnemyManager, TheIdleCycleIsFixedAndItsGreetingFreesGreetings) {
    NpcSet n;
    n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_WAIT);
    std::vector<std::string> played{n.fadingIn()};
    // Five stages and the wrap back to the first: the request starts idle_00, then five hand-overs
    // lead through idle_01, idle_02, idle_03 and hi_02 to idle_00 again.
    const std::vector<Npc::AnimationHandle> handlers{&Npc::Idle_00, &Npc::Idle_01, &Npc::Idle_02,
                                                     &Npc::Idle_03, &Npc::Hi_02,   &Npc::Idle_00};
    EXPECT_EQ(n.set.animationState, handlers[0]);
    for (std::size_t i = 1; i < handlers.size(); ++i) {
        // Cleared by hand before each hand-over, so a raised flag can come from that hand-over
        // alone. It is expected once, at i = 5, where the clip that ends is hi_02.
        n.set.b_FreeFor_Hi = false;
        n.handOver(played.back());
        played.push_back(n.fadingIn());
        EXPECT_EQ(n.set.animationState, handlers[i]);
        EXPECT_EQ(n.set.b_FreeFor_Hi, played[i - 1] == "hi_02") << "after " << played[i - 1];
    }
    EXPECT_EQ(played,
              (std::vector<std::string>{"idle_00", "idle_01", "idle_02", "idle_03", "hi_02", "idle_00"}));
}

TEST(NpcEnemyManager, AGreetingThatInterruptsTheCycleResumesItWhereItWas) {
    NpcSet n;
    n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_WAIT); // idle_00, counter now 1
    n.handOver("idle_00");                                 // idle_01, counter 2
    n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_SET_HI);
    EXPECT_EQ(n.fadingIn(), "hi_01");
    // The greeting left the idle counter at 2, so its end leads to idle_02, neither back to
    // idle_00 nor on to idle_03.
    n.handOver("hi_01");
    EXPECT_EQ(n.fadingIn(), "idle_02");
    EXPECT_EQ(n.set.animationState, &Npc::Idle_02);
}

TEST(NpcEnemyManager, TheHandOverComesStrictlyPastTheMark) {
    // The comparison is strict: at 0.95 the handler stays on Idle_00, at 0.951 it moves to
    // Idle_01. A fresh scene per value keeps the first result out of the second.
    for (const auto& [normalised, handsOver] : {std::pair{0.95f, false}, std::pair{0.951f, true}}) {
        NpcSet n;
        n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_WAIT);
        n.handOver("idle_00", normalised);
        EXPECT_EQ(n.set.animationState == &Npc::Idle_01, handsOver) << "at " << normalised;
    }
}

TEST(NpcEnemyManager, AWalkRequestWithTheRecordClearLeavesTheClipAndHandler) {
    NpcSet n;
    n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_WAIT);
    n.anim.advance(0.3f);
    // nameRecords() sets this flag, so it has to be cleared here to get a walk record that is not
    // in use.
    n.set.walk_01.bUseCurentAnimation = false;
    n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_WALK);
    EXPECT_EQ(n.set.animationState, &Npc::Idle_00);
    EXPECT_FALSE(n.anim.isPlaying("walk_01"));
    // The time still reads the 0.3 s advanced above, which shows that the refused request did not
    // restart the idle clip either.
    EXPECT_FLOAT_EQ(n.anim.state("idle_00")->time(), 0.3f);

    n.set.walk_01.bUseCurentAnimation = true;
    // The speed is written before the request, because the request is what carries it from the
    // record to the clip's state.
    n.set.walk_01.speedAnimation = 1.5f;
    n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_WALK);
    EXPECT_EQ(n.set.animationState, &Npc::Walk_01);
    EXPECT_TRUE(n.anim.isPlaying("walk_01"));
    EXPECT_FLOAT_EQ(n.anim.state("walk_01")->speed(), 1.5f);
}

TEST(NpcEnemyManager, CountersOutOfRangePlayNothingAndComeBack) {
    NpcSet n;
    // Both values lie beyond their cycles of two greetings and five idle stages. The request that
    // meets such a counter is spent on bringing it back to 0 and starts no clip.
    n.set.i_Hi_Counter = 5;
    n.set.i_Idle_Counter = 9;
    n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_SET_HI);
    n.set.SetNpcAiAnimState(enum_NpcAiState::NPC_AI_WAIT);
    EXPECT_FALSE(n.anim.isPlaying());
    EXPECT_EQ(n.set.i_Hi_Counter, 0);
    EXPECT_EQ(n.set.i_Idle_Counter, 0);
}

struct PlayerSet {
    test::CrowdScene s;
    game::Player_AI& walker = s.player(nullptr);
    Player& set = *walker.gameObject().getComponentInChildren<Player>();
    eng::Animation& anim = *set.animation();
};

TEST(PlayerManager, EveryGreetingIsTheFirst) {
    PlayerSet p;
    // Unlike the other walker's set, the counter is back at 0 after every request, so three rounds
    // in a row give hi_01, and each ends in Idle_00 with the flag raised.
    for (int i = 0; i < 3; ++i) {
        p.set.SetPlayerAiAnimState(enum_PlayerAiState::PLAYER_AI_SET_HI);
        EXPECT_EQ(p.set.animationState, &Player::Hi_01);
        EXPECT_FALSE(p.set.b_FreeFor_Hi);
        EXPECT_EQ(p.set.i_Hi_Counter, 0);
        p.anim.state("hi_01")->setNormalizedTime(0.96f);
        p.set.onUpdate();
        EXPECT_TRUE(p.set.b_FreeFor_Hi);
        EXPECT_EQ(p.set.animationState, &Player::Idle_00);
    }
    p.set.i_Hi_Counter = -2;
    // Emptied first, because the rounds above left Idle_00 here; a null after the request then
    // proves that no handler was assigned. The counter still takes its step, from -2 to -1.
    p.set.animationState = nullptr;
    p.set.SetPlayerAiAnimState(enum_PlayerAiState::PLAYER_AI_SET_HI);
    EXPECT_EQ(p.set.animationState, nullptr) << "a negative counter plays nothing";
    EXPECT_EQ(p.set.i_Hi_Counter, -1);
}

// The single idle hands over to itself: the clip starts again, so the handler waits a whole play
// before it asks once more, instead of asking on every frame.
TEST(PlayerManager, TheSingleIdleRestartsWhenItHandsOverToItself) {
    PlayerSet p;
    p.set.SetPlayerAiAnimState(enum_PlayerAiState::PLAYER_AI_WAIT);
    eng::AnimationState& idle = *p.anim.state("idle_00");
    p.anim.advance(0.5f); // faded in
    // Past the mark, so the next update asks for the clip that is already playing. Without a
    // restart the time would stay at 0.97 and the hand-over would repeat on the following frame.
    idle.setNormalizedTime(0.97f);
    p.set.onUpdate();
    EXPECT_EQ(p.set.animationState, &Player::Idle_00);
    EXPECT_FLOAT_EQ(idle.normalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(idle.weight(), 1.0f) << "still fully shown: no fade against itself";

    // Played by the frames alone, it hands over once per play.
    int restarts = 0;
    float last = 0.0f;
    for (int f = 0; f < 250; ++f) { // 5 s
        p.s.frame(0.02);
        // A normalised time below the previous frame's means the clip began again, and the
        // comparison adds 1 for it. A play ends just past 0.95 s, so 5 s hold about five; the
        // lower bound of four leaves room for the frame steps.
        restarts += idle.normalizedTime() < last;
        last = idle.normalizedTime();
    }
    EXPECT_GE(restarts, 4);
    EXPECT_LE(restarts, 5);
}

} // namespace
