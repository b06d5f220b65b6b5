// Sets a level scene up when it starts: the music and ambience loops at the player's volumes, random
// ambience one-shots, and the help overlay for a new player or the main menu otherwise. While the
// scene runs it keeps the sources in step with the options. Set to GAME_START, the scene is only a
// way through to the level of the player's current quest.
#pragma once

#include "core/game_enums.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <vector>

namespace game {

class LevelSettings : public eng::Component {
public:
    // Declared for the scenes; nothing sets or reads it.
    static inline LevelSettings* instance = nullptr;

    eng::AudioClipPtr a_LevelMusic;
    eng::AudioClipPtr a_LevelAmbient;
    enumMainMenuState en_MainMenuState = enumMainMenuState::GAME_START_MENU;
    eng::Handle<eng::AudioSource> m_LevelMusicSource;
    eng::Handle<eng::AudioSource> m_LevelAmbientSource;
    eng::Handle<eng::AudioSource> m_LevelSoundFxSource;
    std::vector<eng::AudioClipPtr> SoundClip; // the one-shot pool; may be empty
    bool b_UseLevelSoundSfx = false;

    void onStart() override;
    void onUpdate() override;

    // Seconds until the next ambience one-shot; for tests.
    float nextSoundSfxTime() const { return f_NextSoundSfxTime; }
    // Whether the pass-through has asked for its scene.
    bool passedThrough() const { return m_passedThrough; }

private:
    void PassThrough();
    void PlayOneShot();

    int i_Leinght = 0;
    float f_NextSoundSfxTime = 0.0f;
    float f_MusicVolume = 0.0f;
    float f_SoundVolume = 0.0f;
    bool b_UseStartDelay = false;
    float f_StartDelay = 0.5f;
    bool m_passedThrough = false;
};

} // namespace game
