// The states of the two walker kinds: the words between a walker and its animation set.
// Tested through tests/crowd/animation_sets_test.cpp (the clip each state plays) and
// tests/crowd/walker_ai_test.cpp (the states a walker goes through).
#pragma once

#include <cstdint>

namespace game {

enum class enum_NpcAiState : std::int32_t {
    NPC_AI_DEFAULT = 0,
    NPC_AI_WAIT = 1,
    NPC_AI_LOOK_AROUND = 2,
    NPC_AI_WALK = 3,
    NPC_AI_SET_WALK = 4,
    NPC_AI_SET_HI = 5,
    NPC_AI_RUN = 6,
    NPC_AI_WIN = 7,
};

enum class enum_PlayerAiState : std::int32_t {
    PLAYER_AI_DEFAULT = 0,
    PLAYER_AI_WAIT = 1,
    PLAYER_AI_LOOK_AROUND = 2,
    PLAYER_AI_WALK = 3,
    PLAYER_AI_SET_WALK = 4,
    PLAYER_AI_SET_HI = 5,
    PLAYER_AI_RUN = 6,
    PLAYER_AI_WIN = 7,
};

} // namespace game
