// A spectator that walks its path until a waiting waypoint, waits, greets once and then stands idle
// (or, told to wait from the start, greets after three seconds). Its animation set is an
// Npc_EnemyManager on its object or a descendant; its navigation agent is on its own object.
// Tested by tests/crowd/walker_ai_test.cpp (waypoint orders, waits, the greeting of a walker without a path
// three seconds in) and tests/crowd/walker_nav_test.cpp (on a real navigation mesh).
#pragma once

#include "crowd/walker_ai.h"
#include "crowd/walker_state.h"

namespace game {

class Npc_EnemyManager;

template <> struct WalkerStates<enum_NpcAiState> {
    using E = enum_NpcAiState;
    static constexpr E kDefault = E::NPC_AI_DEFAULT;
    static constexpr E kWait = E::NPC_AI_WAIT;
    static constexpr E kWalk = E::NPC_AI_WALK;
    static constexpr E kSetWalk = E::NPC_AI_SET_WALK;
    static constexpr E kSetHi = E::NPC_AI_SET_HI;
    static constexpr E kRun = E::NPC_AI_RUN;
    static constexpr E kWin = E::NPC_AI_WIN;
};

class Npc_AI : public WalkerAI<Npc_AI, enum_NpcAiState> {
public:
    enum_NpcAiState en_NpcAiState = enum_NpcAiState::NPC_AI_DEFAULT;
    enum_NpcAiState en_PreviousNpcAiState = enum_NpcAiState::NPC_AI_DEFAULT;
    Npc_EnemyManager* m_EnemyManager = nullptr; // on this object or a descendant
    bool bLoopWayPoint = false;

private:
    friend class WalkerAI<Npc_AI, enum_NpcAiState>;
    enum_NpcAiState& state() { return en_NpcAiState; }
    enum_NpcAiState& previousState() { return en_PreviousNpcAiState; }
    bool loopsPath() const { return bLoopWayPoint; }
    void findAnimationSet();
    void tellAnimationSet(enum_NpcAiState state);
    bool freeForHi() const;
    void afterSetWalkStep() { en_NpcAiState = enum_NpcAiState::NPC_AI_DEFAULT; }
    void afterSetHiStep() { en_NpcAiState = enum_NpcAiState::NPC_AI_DEFAULT; }
};

} // namespace game
