/*
 * Starts the scene's looping sources at the volumes held in the global state, then compares that
 * state with cached copies in each update and passes on a difference. A countdown in scene time
 * draws random clips from the pool and plays them through the effects source. In the GAME_START
 * state the update also attempts the pass-through, which turns the player's current quest into a
 * scene name and loads it. The global state, level handler, quest list and menu bar are reached
 * through static pointers that can be null, so each is tested before use.
 */
#include "run/level_settings.h"

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "run/level_handler.h"
#include "run/quest_handler.h"
#include "ui/game_bar_manager.h"

#include <string>

namespace game {

void LevelSettings::onStart() {
    (void)b_UseStartDelay;
    (void)f_StartDelay;
    // Without a global state the cached volumes keep their initial 0, so the loops start silent.
    if (GameParameter* state = GameParameter::instace) {
        f_MusicVolume = state->fMusicVolume;
        f_SoundVolume = state->fSoundVolume;
    }
    if (eng::AudioSource* music = m_LevelMusicSource.get()) {
        music->setVolume(f_MusicVolume);
        if (a_LevelMusic) {
            music->setClip(a_LevelMusic);
            music->setLoop(true);
            music->play();
        }
    }
    if (eng::AudioSource* ambient = m_LevelAmbientSource.get()) {
        ambient->setVolume(f_SoundVolume);
        if (a_LevelAmbient) {
            ambient->setClip(a_LevelAmbient);
            ambient->setLoop(true);
            ambient->play();
        }
    }
    if (eng::AudioSource* fx = m_LevelSoundFxSource.get())
        fx->setVolume(f_SoundVolume);
    // The count is taken once and bounds the index in PlayOneShot(), so the pool must not shrink
    // afterwards.
    i_Leinght = static_cast<int>(SoundClip.size());
    if (i_Leinght > 0)
        b_UseLevelSoundSfx = true;
    // A draw of 2 makes the first wait 6 seconds.
    f_NextSoundSfxTime = 4.0f + static_cast<float>(engine()->random().range(0, 5));
    if (GameBarManager* bar = GameBarManager::instance) {
        if (ProFile::str_PlayerData.i_TotalLevelCount < 2)
            bar->SetHelp();
        else
            bar->SetMainMenu();
    }
}

void LevelSettings::onUpdate() {
    if (en_MainMenuState == enumMainMenuState::GAME_START)
        PassThrough();

    GameParameter* state = GameParameter::instace;
    // Exact comparison of floats works here because the cached value is a plain copy, not a
    // computed one.
    if (state && state->fMusicVolume != f_MusicVolume) {
        f_MusicVolume = state->fMusicVolume;
        if (eng::AudioSource* music = m_LevelMusicSource.get())
            music->setVolume(f_MusicVolume);
    }
    if (state && state->fSoundVolume != f_SoundVolume) {
        f_SoundVolume = state->fSoundVolume;
        if (LevelHandler::instace)
            LevelHandler::instace->ChangeSoundVolume();
        if (eng::AudioSource* ambient = m_LevelAmbientSource.get())
            ambient->setVolume(f_SoundVolume);
        if (eng::AudioSource* fx = m_LevelSoundFxSource.get())
            fx->setVolume(f_SoundVolume);
    }

    if (b_UseLevelSoundSfx) {
        f_NextSoundSfxTime -= scene().time().deltaTime();
        if (f_NextSoundSfxTime < 0.0f) {
            PlayOneShot();
            // The same draw of 2 now gives 5 seconds, as later waits start from 3 instead of 4.
            f_NextSoundSfxTime = 3.0f + static_cast<float>(engine()->random().range(0, 5));
        }
    }
}

void LevelSettings::PassThrough() {
    // One request is enough: the load happens at the end of the frame.
    QuestHandler* quests = QuestHandler::instance;
    // With no quest list the flag stays unset, so the next update tries again.
    if (m_passedThrough || !quests)
        return;
    // Set before the name is checked, so an empty name ends the attempts too.
    m_passedThrough = true;
    const std::string level = quests->levelOf(ProFile::str_PlayerData.i_CurentLevel);
    if (level.empty())
        return;
    if (GameParameter* state = GameParameter::instace)
        state->s_NextLevel = level;
    engine()->scenes().loadScene(level);
}

void LevelSettings::PlayOneShot() {
    const int index = engine()->random().range(0, i_Leinght);
    const eng::AudioClipPtr& clip = SoundClip[static_cast<std::size_t>(index)];
    eng::AudioSource* fx = m_LevelSoundFxSource.get();
    if (!clip || !fx)
        return;
    if (GameParameter::instace)
        fx->setVolume(GameParameter::instace->fSoundVolume);
    fx->setClip(clip);
    fx->playOneShot(clip, fx->volume());
}

} // namespace game
