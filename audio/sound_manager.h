// The scene-persistent sound-effect player: five channels, one clip table indexed by enumSoundType and
// one volume for all channels. A new request on a channel cuts what that channel played; requests on
// different channels overlap. SetMenuSoundVolume hands the saved volume to the UI's own sounds.
#pragma once

#include "audio/sound_types.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <vector>

namespace game {

class SoundManager : public eng::Component {
public:
    static inline bool b_SoundManager = false;
    static inline SoundManager* instance = nullptr;

    std::vector<eng::AudioClipPtr> SoundClip; // index = enumSoundType
    enumSoundType en_SoundType = enumSoundType::SOUND_MENU_TOGLE;
    float fVolume = 0.0f;
    eng::Handle<eng::AudioSource> a_GameStateSound;
    eng::Handle<eng::AudioSource> a_BonusSound;
    eng::Handle<eng::AudioSource> a_PlaySound;
    eng::Handle<eng::AudioSource> a_EnemySound;
    eng::Handle<eng::AudioSource> a_SfxSound;
    int iCurentSound = 0;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void ChangeSoundVolume(float fCurentVolume);
    // Restart the channel with the clip as the channel's own clip (its loop setting applies).
    void PlayGameState(enumSoundType en_CurentSound);
    void PlayBonus(enumSoundType en_CurentSound);
    void PlayEnemySoundk(enumSoundType en_CurentSound);
    // Restart the channel with the clip played once.
    void PlaySound(enumSoundType en_CurentSound);
    void PlaySfxSound(enumSoundType en_CurentSound);

private:
    void play(eng::AudioSource* channel, enumSoundType sound, bool oneShot);
};

class SetMenuSoundVolume : public eng::Component {
public:
    void onStart() override;
};

} // namespace game
