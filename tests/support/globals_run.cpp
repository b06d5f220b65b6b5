/*
 * Registers a reset that clears the quest and level handlers' shared pointers.
 */
#include "run/level_handler.h"
#include "run/quest_handler.h"
#include "support/globals.h"

namespace game {
namespace {

const GlobalsReset runReset([] {
    QuestHandler::instance = nullptr;
    LevelHandler::instace = nullptr;
});

} // namespace
} // namespace game
