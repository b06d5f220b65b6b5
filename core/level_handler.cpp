/*
 * Registers the handler in instace for as long as it lives and copies the game's sound volume to
 * its two audio sources.
 */
#include "core/level_handler.h"

#include "core/game_parameter.h"

namespace game {

void LevelHandler::onCreate() {
    instace = this;
}

void LevelHandler::onDestroy() {
    // A newer handler may have registered already, and its pointer must survive this one's
    // destruction.
    if (instace == this)
        instace = nullptr;
}

void LevelHandler::ChangeSoundVolume() {
    if (!GameParameter::instace)
        return;
    const float volume = GameParameter::instace->fSoundVolume;
    if (eng::AudioSource* engineSound = a_UfoEngine.get())
        engineSound->setVolume(volume);
    if (eng::AudioSource* rocket = a_RocketBooster.get())
        rocket->setVolume(volume);
}

} // namespace game
