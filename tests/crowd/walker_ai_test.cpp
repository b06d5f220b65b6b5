// The walkers' start-up, waypoint orders, arrival distance, waits and greetings, and the mends for
// paths a walker cannot walk as written.
#include "crowd_fixture.h"

#include "crowd/walker_path.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::enum_NpcAiState;
using game::enum_PlayerAiState;

// Puts the walker on its target and runs a frame, `arrivals` times; returns the targets it took
// after each arrival, the first target first.
template <typename Walker> std::vector<int> visits(test::CrowdScene& s, Walker& walker, int arrivals) {
    // The first frame runs the start-up, which picks the first target; before it iCurWayPoint and
    // currentTarget() say nothing about the path.
    s.frame();
    std::vector<int> out{walker.iCurWayPoint};
    for (int i = 0; i < arrivals; ++i) {
        // Standing on the target makes the distance 0, so the next frame counts as an arrival
        // whatever the arrival distance is. This replaces the walk itself, so the scene needs no
        // navigation mesh.
        walker.transform().setPosition(walker.currentTarget());
        s.frame();
        out.push_back(walker.iCurWayPoint);
    }
    return out;
}

// One path and the targets expected on it. The length of `expected` also sets how many arrivals
// are played, and its values are indices into the path's list, with children that carry no node
// still counted.
struct OrderCase {
    const char* name;
    std::vector<int> kinds; // -1: a child without a node
    bool loop;
    int first;
    std::vector<int> expected;
    const char* logged; // a part of the walker's one log line, or ""
};

class WaypointOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(WaypointOrder, NpcVisitsTheWaypointsInOrder) {
    const OrderCase& c = GetParam();
    // Created before the scene, so it also catches lines logged while the walker is built and
    // started.
    eng::log::Capture log;
    test::CrowdScene s;
    game::Npc_AI& walker = s.npc(&s.path(c.kinds), c.loop, c.first);
    // The first target needs no arrival, hence one less than the expected count: seven entries for
    // Looped3 mean six arrivals.
    EXPECT_EQ(visits(s, walker, static_cast<int>(c.expected.size()) - 1), c.expected);
    EXPECT_EQ(walker.en_NpcAiState, enum_NpcAiState::NPC_AI_WALK);
    // The count is checked just for cases that name a text; the others do not assert that the log
    // stayed quiet.
    if (*c.logged) {
        EXPECT_EQ(log.count(c.logged), 1u) << "once per walker";
    }
}

// BackAndForth4 turns at index 3 without visiting it twice: 2, 3, 2. A start of 7 on five
// waypoints and a start of -2 both begin at 0. EmptyFirstTargetSkipped keeps the original
// numbering, so its two usable waypoints are 1 and 2, not 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaypointOrder,
    testing::Values(OrderCase{"Looped3", {0, 0, 0}, true, 0, {0, 1, 2, 0, 1, 2, 0}, ""},
                    OrderCase{"BackAndForth4", {0, 0, 0, 0}, false, 0, {0, 1, 2, 3, 2, 1, 0, 1, 2}, ""},
                    OrderCase{"BackAndForth2", {0, 0}, false, 0, {0, 1, 0, 1, 0}, ""},
                    OrderCase{"BreatherIsPassed", {0, 1, 0}, true, 0, {0, 1, 2, 0}, ""},
                    OrderCase{"LoopedOneWaypoint", {0}, true, 0, {0, 0, 0}, ""},
                    OrderCase{"BackAndForthOneWaypoint", {0}, false, 0, {0, 0, 0, 0}, "path of one waypoint"},
                    OrderCase{"FirstPastTheEnd", {0, 0, 0, 0, 0}, true, 7, {0, 1, 2, 3, 4, 0}, ""},
                    OrderCase{
                        "NegativeFirst", {0, 0, 0}, true, -2, {0, 1, 2, 0}, "first waypoint is negative"},
                    OrderCase{"EmptyEntrySkipped", {0, -1, 0}, true, 0, {0, 2, 0, 2}, "skips them"},
                    OrderCase{"EmptyFirstTargetSkipped", {-1, 0, 0}, false, 0, {1, 2, 1, 2}, "skips them"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaypointOrder, FirstWaypointPastTheEndIsResetToZero) {
    test::CrowdScene s;
    game::Npc_AI& walker = s.npc(&s.path({0, 0, 0, 0, 0}), true, 7);
    s.frame();
    EXPECT_EQ(walker.iCurWayPoint, 0);
    // The start-up writes the correction back to the setting itself, not just to the current
    // index.
    EXPECT_EQ(walker.iFirstWaypoint, 0);
}

// player() takes no loop argument; after waypoint 3 the walk goes on at 0 instead of turning back
// to 2.
TEST(WaypointOrder, PlayerWalkersAlwaysLoop) {
    test::CrowdScene s;
    game::Player_AI& walker = s.player(&s.path({0, 0, 0, 0}));
    EXPECT_EQ(visits(s, walker, 5), (std::vector<int>{0, 1, 2, 3, 0, 1}));
}

TEST(WaypointOrder, NextIndexTable) {
    struct Row {
        int w, total;
        bool loop;
        int direction, next, directionAfter;
    };
    // At the last of four, going forward, the next index is 2 and the direction becomes -1; at 0,
    // going back, it is 1 and the direction becomes 1. A single waypoint gives 0 and leaves the
    // direction alone, so no index outside the list comes out.
    for (const Row r : {Row{2, 3, true, 1, 0, 1}, Row{3, 4, false, 1, 2, -1}, Row{0, 4, false, -1, 1, 1},
                        Row{0, 1, false, 1, 0, 1}, Row{0, 1, true, 1, 0, 1}, Row{1, 2, false, 1, 0, -1}}) {
        // NextWaypointIndex() changes the direction it is given, so it gets a copy and the row
        // keeps its input.
        int direction = r.direction;
        EXPECT_EQ(game::NextWaypointIndex(r.w, r.total, r.loop, direction), r.next)
            << r.w << " of " << r.total << (r.loop ? " looped" : " back and forth");
        EXPECT_EQ(direction, r.directionAfter);
    }
}

struct ArrivalCase {
    glm::vec3 offset; // from the target
    bool arrived;
};

// The offset of 0.9 on two axes has a length of about 1.27 and does not arrive, although each axis
// alone is below 1.2; a check per axis would pass it. Exactly 1.2 does not arrive either.
TEST(Walker, ArrivesCloserThanStoppingDistancePlusRadiusPlusAFifth) {
    // Stopping distance 0.5 and radius 0.5: 1.2, measured straight, height included.
    for (const ArrivalCase c : {ArrivalCase{{1.19f, 0, 0}, true}, ArrivalCase{{1.2f, 0, 0}, false},
                                ArrivalCase{{0, 1.19f, 0}, true}, ArrivalCase{{0.9f, 0.9f, 0}, false},
                                ArrivalCase{{0, 0, 1.25f}, false}}) {
        test::CrowdScene s;
        game::Npc_AI& walker = s.npc(&s.path({0, 0}));
        // The arrival distance is worked out from the agent's values in the start-up, so a frame
        // has to run before it is read.
        s.frame();
        EXPECT_FLOAT_EQ(walker.fWayPointDistCorrect, 1.2f);
        walker.transform().setPosition(walker.currentTarget() + c.offset);
        s.frame();
        EXPECT_EQ(walker.iCurWayPoint == 1, c.arrived)
            << "offset " << c.offset.x << ", " << c.offset.y << ", " << c.offset.z;
    }
}

TEST(Walker, StartUpSetsTheAgentAndTheWalk) {
    test::CrowdScene s;
    game::Waypoint_Union& path = s.path({0, 0, 0});
    game::Npc_AI& walker = s.npc(&path, true, 1);
    walker.en_NpcAiState = enum_NpcAiState::NPC_AI_WIN; // replaced by the start-up
    // Set before the first frame, because the start-up copies it to the agent and to
    // fCurentMoveSpeed.
    walker.fWalkSpeed = 1.5f;
    s.frame();
    const eng::NavAgent& agent = *walker.m_NavAgent;
    EXPECT_EQ(walker.en_NpcAiState, enum_NpcAiState::NPC_AI_WALK);
    EXPECT_FLOAT_EQ(agent.acceleration(), 100.0f);
    EXPECT_FLOAT_EQ(agent.speed(), 1.5f);
    EXPECT_FLOAT_EQ(walker.fCurentMoveSpeed, 1.5f);
    EXPECT_EQ(walker.iTotalWayPoint, 3);
    EXPECT_FALSE(agent.isStopped());
    // The first waypoint is 1 here, so the agent must head for the second entry and not for the
    // head of the list.
    EXPECT_EQ(agent.destination(), path.WayPointsList[1]->transform().position());
    ASSERT_NE(walker.m_EnemyManager, nullptr) << "found on the figure below the walker";
    EXPECT_EQ(walker.m_EnemyManager->animationState, &game::Npc_EnemyManager::Walk_01);
}

// The kind 2 at index 0 is the one that makes a walker wait, while kind 1 in the order cases is
// walked past. The target moves on at the arrival, before the wait, so the stopped agent already
// holds its next destination.
TEST(Walker, AWaitingWaypointAsTheFirstTargetStopsTheWalkerThere) {
    test::CrowdScene s;
    game::Waypoint_Union& path = s.path({2, 0, 0});
    game::Npc_AI& walker = s.npc(&path);
    s.frame();
    walker.transform().setPosition(walker.currentTarget());
    s.frame();
    const eng::NavAgent& agent = *walker.m_NavAgent;
    EXPECT_EQ(walker.en_NpcAiState, enum_NpcAiState::NPC_AI_WAIT);
    EXPECT_EQ(walker.en_PreviousNpcAiState, enum_NpcAiState::NPC_AI_WALK);
    EXPECT_TRUE(walker.bFreezeAgent);
    EXPECT_TRUE(agent.isStopped());
    EXPECT_EQ(agent.destination(), path.WayPointsList[1]->transform().position())
        << "already pointed at the next waypoint";
    EXPECT_FLOAT_EQ(agent.speed(), walker.fWalkSpeed);
    EXPECT_FLOAT_EQ(walker.waitLength(), 10.0f) << "the first wait of a walker keeps its default length";
    EXPECT_EQ(walker.m_EnemyManager->animationState, &game::Npc_EnemyManager::Idle_00);
}

TEST(Walker, WithUseWaitAWalkerWithAPathNeverWalks) {
    test::CrowdScene s;
    game::Npc_AI& walker = s.npc(&s.path({0, 0}));
    walker.bUseWait = true;
    for (int i = 0; i < 50; ++i)
        s.frame(0.1);
    EXPECT_NE(walker.en_NpcAiState, enum_NpcAiState::NPC_AI_WALK);
    EXPECT_TRUE(walker.m_NavAgent->isStopped());
    // A walker halted at a waiting waypoint keeps a destination; having none here shows that the
    // path was not handed to the agent at all.
    EXPECT_FALSE(walker.m_NavAgent->hasDestination());
}

// A walker without a path waits 3 s of frame time; the wait ends on the first frame past it.
template <typename Walker, typename GetState, typename State>
void checkFirstWait(test::CrowdScene& s, Walker& walker, GetState state, State wait, State setHi) {
    // 0.25 is exact in binary, so twelve steps add up to precisely 3.0 and the strict comparison
    // can be tested at its edge. The caller runs a frame of length 0 first, which does the
    // start-up without using up any of the wait.
    for (int i = 0; i < 12; ++i) // 12 frames of 0.25 s reach 3 s exactly
        s.frame(0.25);
    EXPECT_EQ(state(), wait) << "3 s is not past 3 s";
    EXPECT_FLOAT_EQ(walker.fTimeCounter_01, 3.0f);
    // The thirteenth frame reaches 3.25, which ends the wait: the state turns to the greeting, the
    // counter returns to 0 and a new wait length is drawn, a whole number from 5 to 9.
    s.frame(0.25);
    EXPECT_EQ(state(), setHi);
    EXPECT_FLOAT_EQ(walker.fTimeCounter_01, 0.0f);
    EXPECT_GE(walker.waitLength(), 5.0f);
    EXPECT_LE(walker.waitLength(), 9.0f);
    EXPECT_EQ(walker.waitLength(), std::floor(walker.waitLength()));
}

TEST(Walker, NpcWithoutAPathWaitsThreeSecondsGreetsOnceThenStaysIdle) {
    test::CrowdScene s;
    game::Npc_AI& walker = s.npc(nullptr);
    s.frame(0.0);
    EXPECT_EQ(walker.en_NpcAiState, enum_NpcAiState::NPC_AI_WAIT);
    EXPECT_TRUE(walker.bUseWait);
    EXPECT_TRUE(walker.m_NavAgent->isStopped());
    EXPECT_EQ(walker.m_EnemyManager->animationState, nullptr) << "the set is not told before the greeting";
    // The state is passed as a function because the two walker types keep it in members of
    // different names and enum types.
    checkFirstWait(
        s, walker, [&] { return walker.en_NpcAiState; }, enum_NpcAiState::NPC_AI_WAIT,
        enum_NpcAiState::NPC_AI_SET_HI);
    EXPECT_EQ(walker.m_EnemyManager->animationState, &game::Npc_EnemyManager::Hi_01);
    EXPECT_FALSE(walker.m_EnemyManager->b_FreeFor_Hi);
    s.frame(0.25);
    EXPECT_EQ(walker.en_NpcAiState, enum_NpcAiState::NPC_AI_DEFAULT);
    EXPECT_EQ(walker.m_EnemyManager->i_Hi_Counter, 1) << "the greeting was asked for once, not again";
    // 25 s, well beyond the longest wait of 9 s, so a walker still counting would have left the
    // default state by a second greeting.
    for (int i = 0; i < 100; ++i)
        s.frame(0.25);
    EXPECT_EQ(walker.en_NpcAiState, enum_NpcAiState::NPC_AI_DEFAULT);
}

TEST(Walker, PlayerWithoutAPathGreetsAfterEveryWait) {
    test::CrowdScene s;
    game::Player_AI& walker = s.player(nullptr);
    s.frame(0.0);
    checkFirstWait(
        s, walker, [&] { return walker.en_PlayerAiState; }, enum_PlayerAiState::PLAYER_AI_WAIT,
        enum_PlayerAiState::PLAYER_AI_SET_HI);
    s.frame(0.25);
    EXPECT_EQ(walker.en_PlayerAiState, enum_PlayerAiState::PLAYER_AI_WAIT);
    // Each further wait lasts 5 to 9 s and ends in a greeting request.
    int greetings = 0;
    for (int i = 0; i < 4 * 40; ++i) { // 40 s
        s.frame(0.25);
        // The greeting state lasts a single frame, as the step above shows, so counting frames in
        // it counts greetings. Waits of 5 to 9 s, plus the frames around them, fit into 40 s at
        // least four and fewer than eight times.
        greetings += walker.en_PlayerAiState == enum_PlayerAiState::PLAYER_AI_SET_HI;
    }
    EXPECT_GE(greetings, 4);
    EXPECT_LE(greetings, 8);
}

TEST(Walker, PathsWithoutAUsableWaypointMakeAWaitingWalker) {
    // An empty list and a list of two children without nodes must end alike: having entries is not
    // enough, one of them has to be usable.
    for (const std::vector<int>& kinds : {std::vector<int>{}, std::vector<int>{-1, -1}}) {
        eng::log::Capture log;
        test::CrowdScene s;
        game::Npc_AI& walker = s.npc(&s.path(kinds));
        // Five frames make 0.1 s, far short of the 3 s wait, so the state is still the waiting
        // one; they also show that the message is not repeated on every frame.
        for (int i = 0; i < 5; ++i)
            s.frame();
        EXPECT_EQ(walker.en_NpcAiState, enum_NpcAiState::NPC_AI_WAIT) << kinds.size() << " entries";
        EXPECT_TRUE(walker.bUseWait);
        EXPECT_TRUE(walker.m_NavAgent->isStopped());
        EXPECT_EQ(log.count("no waypoint to walk to"), 1u);
    }
}

TEST(Walker, AWaypointRemovedOnTheWayIsSkipped) {
    eng::log::Capture log;
    test::CrowdScene s;
    game::Waypoint_Union& path = s.path({0, 0, 0});
    game::Npc_AI& walker = s.npc(&path);
    // The start-up has to see the whole path first, so that the waypoint disappears under a walker
    // already on its way. The remaining ones keep their indices, which is why the walk alternates
    // between 0 and 2.
    s.frame();
    s.scene.destroy(path.WayPointsList[1]->gameObject());
    EXPECT_EQ(visits(s, walker, 3), (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(log.count("skips them"), 1u);
}

TEST(Walker, FootStepsKeepTheirCadenceOnTheGameClock) {
    test::CrowdScene s;
    game::Npc_AI& walker = s.npc(&s.path({0, 0}));
    walker.b_UseFootSteps = true;
    s.frame(0.1);
    s.frame(0.1);
    const float first = walker.f_CurentFootStepsTime;
    // The member holds a moment on the scene's clock, not a remaining time: half a second after
    // the frame that set it. The tolerance covers the one frame of 0.1 s that may lie between
    // setting and reading.
    EXPECT_NEAR(first, s.scene.time().time() + 0.5, 0.11);
    s.frame(0.1);
    // The third frame ends near 0.3 s, before the stored moment, so the value must be exactly the
    // same; moving it on every frame would put the next step off for ever.
    EXPECT_EQ(walker.f_CurentFootStepsTime, first) << "not moved before it has passed";
}

} // namespace
