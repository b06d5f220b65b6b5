/*
 * Each public Play call only picks a channel and a mode; play() then cuts that channel, checks the
 * sound against the clip table and starts the clip. The component that passes the singleton check
 * in onCreate publishes itself through instance, and onDestroy withdraws that pointer. The volume
 * arrives in onStart from the game parameters and is passed to the channels that are set.
 */
#include "audio/sound_manager.h"

#include "core/game_parameter.h"
#include "core/persistent_singleton.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/toolkit.h"

namespace game {

void SoundManager::onCreate() {
    // A reloaded scene brings its copy again; the first one keeps playing.
    if (!startPersistentSingleton(*this, b_SoundManager))
        return;
    instance = this;
}

void SoundManager::onStart() {
    // Without game parameters, fVolume and the channels keep the volume they already have.
    if (GameParameter::instace)
        ChangeSoundVolume(GameParameter::instace->fSoundVolume);
}

void SoundManager::onDestroy() {
    // A copy that onCreate turned away never became instance, so its end must leave the pointer to
    // the playing one alone.
    if (instance == this)
        instance = nullptr;
}

void SoundManager::ChangeSoundVolume(float fCurentVolume) {
    fVolume = fCurentVolume;
    for (eng::AudioSource* channel : {a_GameStateSound.get(), a_BonusSound.get(), a_PlaySound.get(),
                                      a_EnemySound.get(), a_SfxSound.get()})
        if (channel)
            channel->setVolume(fCurentVolume);
}

void SoundManager::play(eng::AudioSource* channel, enumSoundType sound, bool oneShot) {
    // Recorded before the checks, so it holds the last request even when no channel or clip exists
    // for it.
    iCurentSound = static_cast<int>(sound);
    if (!channel)
        return;
    channel->stop();
    // A value without a clip entry plays nothing; the channel has been cut all the same.
    if (iCurentSound < 0 || iCurentSound >= static_cast<int>(SoundClip.size()))
        return;
    const eng::AudioClipPtr& clip = SoundClip[static_cast<std::size_t>(iCurentSound)];
    channel->setClip(clip);
    if (oneShot)
        channel->playOneShot(clip, 1.0f);
    else
        channel->play();
}

void SoundManager::PlayGameState(enumSoundType en_CurentSound) {
    play(a_GameStateSound.get(), en_CurentSound, false);
}

void SoundManager::PlayBonus(enumSoundType en_CurentSound) {
    play(a_BonusSound.get(), en_CurentSound, false);
}

void SoundManager::PlayEnemySoundk(enumSoundType en_CurentSound) {
    play(a_EnemySound.get(), en_CurentSound, false);
}

void SoundManager::PlaySound(enumSoundType en_CurentSound) {
    play(a_PlaySound.get(), en_CurentSound, true);
}

void SoundManager::PlaySfxSound(enumSoundType en_CurentSound) {
    play(a_SfxSound.get(), en_CurentSound, true);
}

// The saved option is read once, at start; a later change to the profile does not reach the UI
// through here.
void SetMenuSoundVolume::onStart() {
    if (eng::Engine* e = engine())
        e->ui().setSoundVolume(static_cast<float>(ProFile::str_ProFileData.OPTONS_dSoundVol));
}

} // namespace game
