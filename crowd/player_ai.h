// A spectator of the second kind: walks its path in a loop until a waiting waypoint, then waits and
// greets again after every wait for as long as the scene lives. Its animation set is a
// Player_Manager on its object or a descendant.
// Tested by tests/crowd/walker_ai_test.cpp (it always loops its path, and greets after every wait).
#pragma once

#include "crowd/walker_ai.h"
#include "crowd/walker_state.h"

namespace game {

class Player_Manager;

template <> struct WalkerStates<enum_PlayerAiState> {
    using E = enum_PlayerAiState;
    static constexpr E kDefault = E::PLAYER_AI_DEFAULT;
    static constexpr E kWait = E::PLAYER_AI_WAIT;
    static constexpr E kWalk = E::PLAYER_AI_WALK;
    static constexpr E kSetWalk = E::PLAYER_AI_SET_WALK;
    static constexpr E kSetHi = E::PLAYER_AI_SET_HI;
    static constexpr E kRun = E::PLAYER_AI_RUN;
    static constexpr E kWin = E::PLAYER_AI_WIN;
};

class Player_AI : public WalkerAI<Player_AI, enum_PlayerAiState> {
public:
    enum_PlayerAiState en_PlayerAiState = enum_PlayerAiState::PLAYER_AI_DEFAULT;
    enum_PlayerAiState en_PreviousPlayerAiState = enum_PlayerAiState::PLAYER_AI_DEFAULT;
    Player_Manager* m_Player_Manager = nullptr; // on this object or a descendant

private:
    friend class WalkerAI<Player_AI, enum_PlayerAiState>;
    enum_PlayerAiState& state() { return en_PlayerAiState; }
    enum_PlayerAiState& previousState() { return en_PreviousPlayerAiState; }
    bool loopsPath() const { return true; }
    void findAnimationSet();
    void tellAnimationSet(enum_PlayerAiState state);
    bool freeForHi() const;
    void afterSetWalkStep() {}
    void afterSetHiStep() { en_PlayerAiState = enum_PlayerAiState::PLAYER_AI_WAIT; }
};

} // namespace game
