// The walker kinds' links to their animation sets, and what the shared walker needs of the engine.
// Tested through tests/crowd/walker_ai_test.cpp (the walkers tell their animation sets, ask for a greeting
// only while the set is free and report a bad path once) and tests/crowd/animation_sets_test.cpp.
#include "crowd/npc_ai.h"
#include "crowd/npc_enemy_manager.h"
#include "crowd/player_ai.h"
#include "crowd/player_manager.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"

namespace game {

namespace walker_detail {

// Without an engine there is no random source to ask, and the extra is 0.
int drawWaitExtra(eng::Component& walker) {
    eng::Engine* engine = walker.engine();
    return engine ? engine->random().range(0, 5) : 0;
}

double gameClock(const eng::Component& walker) {
    return walker.scene().time().time();
}

float frameTime(const eng::Component& walker) {
    return walker.scene().time().deltaTime();
}

// The flag belongs to the caller and is set before the warning goes out, so each flag gives one
// message until its owner clears it.
void reportOnce(const eng::Component& walker, bool& reported, std::string_view what) {
    if (reported)
        return;
    reported = true;
    eng::log::warn("walker '{}': {}", walker.gameObject().name(), what);
}

void destroyWalker(eng::Component& walker) {
    walker.scene().destroy(walker.gameObject());
}

} // namespace walker_detail

// Searches only while the link is empty: a found set is kept, and a failed search is tried again
// on the next call.
void Npc_AI::findAnimationSet() {
    if (!m_EnemyManager)
        m_EnemyManager = gameObject().getComponentInChildren<Npc_EnemyManager>();
}

// With no animation set linked the state is dropped, not kept for a later one.
void Npc_AI::tellAnimationSet(enum_NpcAiState state) {
    if (m_EnemyManager)
        m_EnemyManager->SetNpcAiAnimState(state);
}

bool Npc_AI::freeForHi() const {
    return m_EnemyManager && m_EnemyManager->b_FreeFor_Hi;
}

void Player_AI::findAnimationSet() {
    if (!m_Player_Manager)
        m_Player_Manager = gameObject().getComponentInChildren<Player_Manager>();
}

void Player_AI::tellAnimationSet(enum_PlayerAiState state) {
    if (m_Player_Manager)
        m_Player_Manager->SetPlayerAiAnimState(state);
}

// As with Npc_AI, a missing animation set counts as not free.
bool Player_AI::freeForHi() const {
    return m_Player_Manager && m_Player_Manager->b_FreeFor_Hi;
}

} // namespace game
