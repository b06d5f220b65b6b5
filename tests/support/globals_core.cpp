/*
 * Registers a reset for the core singletons, the level's time statistics and the static profile,
 * which would otherwise carry over between tests.
 */
#include "core/game_parameter.h"
#include "core/keep_across_scenes.h"
#include "persistence/profile.h"
#include "support/globals.h"

namespace game {
namespace {

const GlobalsReset coreReset([] {
    GameParameter::instace = nullptr;
    GameParameter::b_Created = false;
    KeepAcrossScenes::b_GlobalObject = false;
    str_LevelStatistic::fSpendTime = 0.0f;
    str_LevelStatistic::fStartTime = 0.0f;
    ProFile::ResetForTest();
});

} // namespace
} // namespace game
