/*
 * Registers a reset that clears the game bar's pointer and created flag.
 */
#include "support/globals.h"
#include "ui/game_bar_manager.h"

namespace game {
namespace {

const GlobalsReset uiReset([] {
    GameBarManager::instance = nullptr;
    GameBarManager::b_GameBarManager = false;
});

} // namespace
} // namespace game
