/*
 * Runs the shared singleton start-up with a class-wide flag, so all carriers see the same first
 * one.
 */
#include "core/keep_across_scenes.h"

#include "core/persistent_singleton.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace game {

void KeepAcrossScenes::onCreate() {
    startPersistentSingleton(*this, b_GlobalObject);
}

} // namespace game
