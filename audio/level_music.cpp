/*
 * Music is a small state machine: PlayMusic sets a state, a clip and a fade rate, and onUpdate
 * then moves the volume a step per frame until the fade ends. A change of track fades the source
 * to silence, where RelodMusic puts in the pending clip and the fade-in follows. With alternation
 * on, a countdown in the play state starts that same change by itself. str_MusikState carries all
 * of this between calls, so a new request simply overwrites the fade in progress.
 */
#include "audio/level_music.h"

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace game {

using State = LevelMusic::enumMusikState;

float LevelMusic::savedMusicVolume() {
    return static_cast<float>(ProFile::str_ProFileData.OPTONS_dMusicVol);
}

void LevelMusic::onCreate() {
    instance = this;
    // A source assigned before onCreate is kept; one is added only where the handle is empty.
    if (!MusicSource)
        MusicSource = &gameObject().addComponent<eng::AudioSource>();
    if (!StartAmbientSource)
        StartAmbientSource = &gameObject().addComponent<eng::AudioSource>();
    i_CurentMusicClip = 0;
}

void LevelMusic::onDestroy() {
    // Cleared only while it still points here: if a newer LevelMusic has taken the pointer over,
    // destroying the older one must leave it alone.
    if (instance == this)
        instance = nullptr;
}

void LevelMusic::onStart() {
    structMusikState& s = str_MusikState;
    s.fMusVolumeParam = savedMusicVolume();
    SetMusicFadeTime(1.5f);
    eng::AudioSource* music = MusicSource.get();
    if (music) {
        music->setLoop(true);
        music->setVolume(savedMusicVolume());
    }
    if (!MusicClip.empty() && MusicClip[0]) {
        if (eng::AudioSource* ambience = StartAmbientSource.get()) {
            ambience->setClip(MusicClip[0]);
            if (music)
                music->setVolume(s.fMusVolumeParam);
            // The start ambience follows the effect volume, not the music volume.
            if (GameParameter::instace)
                ambience->setVolume(GameParameter::instace->fSoundVolume);
            ambience->play();
            ambience->setLoop(false);
        }
    }
    if (b_ForceMainTheme)
        PlayMusic(enumLevelMusikType::LEVEL_MUSIK_THEME_01, enumLevelMusikType::LEVEL_MUSIK_NULL);
}

// Checks the index range only. Negative values and values past the table fail, while a null clip
// inside the table still counts as an entry.
bool LevelMusic::hasClipEntry(enumLevelMusikType track) const {
    const int i = static_cast<int>(track);
    return i >= 0 && i < static_cast<int>(MusicClip.size());
}

// Turns a duration into a rate. It reads fMusVolumeParam as it stands, so callers set that first;
// with a saved volume of 0.6 and nothing louder, 1.5 s gives 0.4 per second. The time divides, so
// it must not be 0.
void LevelMusic::SetMusicFadeTime(float fCurentFadeTime) {
    structMusikState& s = str_MusikState;
    s.fMusFadeTime = fCurentFadeTime;
    // From the larger of the saved volume and the volume being faded: with the music turned down (even
    // to 0) during steady play, a fade-out still runs from where the music is to silence in its time.
    s.fMusFadeParam = std::max(savedMusicVolume(), s.fMusVolumeParam) / fCurentFadeTime;
}

int LevelMusic::PlayMusic(enumLevelMusikType en_MusikFerstType, enumLevelMusikType en_MusikNextType) {
    constexpr auto kNull = enumLevelMusikType::LEVEL_MUSIK_NULL;
    structMusikState& s = str_MusikState;
    eng::AudioSource* music = MusicSource.get();

    if (en_MusikFerstType == kNull) {
        if (music) {
            // The source keeps playing here; onUpdate stops it once the fade has reached silence.
            s.en_MusikState = State::MUSIK_UPDATE_STATE_FADE_OUT;
            SetMusicFadeTime(1.9f);
        }
        return 1;
    }
    // Both tracks are checked before any state is touched, so a refused request leaves the current
    // music and its fade as they were.
    if (!hasClipEntry(en_MusikFerstType) || (en_MusikNextType != kNull && !hasClipEntry(en_MusikNextType))) {
        eng::log::warn(
            "LevelMusic: no music clip for track {} (table holds {}); request ignored",
            static_cast<int>(hasClipEntry(en_MusikFerstType) ? en_MusikNextType : en_MusikFerstType),
            MusicClip.size());
        return 1;
    }
    if (!music)
        return 1;

    if (music->isPlaying()) {
        s.en_NextMusikType = en_MusikFerstType;
        s.en_MusikState = State::MUSIK_UPDATE_STATE_FADE_TO_CHANGE;
        // Out from the saved volume, or from where the music is if that is louder (see SetMusicFadeTime).
        s.fMusVolumeParam = std::max(savedMusicVolume(), music->volume());
        SetMusicFadeTime(1.5f);
    } else {
        s.en_CurentMusikType = en_MusikFerstType;
        music->setClip(MusicClip[static_cast<std::size_t>(en_MusikFerstType)]);
        music->setVolume(0.0f);
        music->play();
        // Zeroed before SetMusicFadeTime so the rate comes from the saved volume alone: 0.78 over
        // 1.95 s is 0.4 per second.
        s.fMusVolumeParam = 0.0f;
        SetMusicFadeTime(1.95f);
        s.en_MusikState = State::MUSIK_UPDATE_STATE_FADE_IN;
    }

    if (en_MusikNextType == kNull) {
        s.iUseNextMusik = 0;
    } else {
        s.en_NextMusikType = en_MusikNextType;
        s.iUseNextMusik = 1;
        // Indexed by iCurentMusikType: period 0 lasts 120 s and period 1 lasts 50 s.
        s.fMusPlayTime = {120.0f, 50.0f};
        s.iCurentMusikType = 0;
        s.fCurentMusPlayTime = 120.0f;
        // Replaces the rate set in the branch above, and later alternations reuse it: a saved
        // volume of 0.79 moves at 0.2 per second.
        SetMusicFadeTime(3.95f);
    }
    return 1;
}

void LevelMusic::onUpdate() {
    structMusikState& s = str_MusikState;
    eng::AudioSource* music = MusicSource.get();
    const float dt = scene().time().deltaTime();
    const float target = savedMusicVolume();
    // A fade with nothing to fade by (rate 0) ends on its first frame instead of never.
    const bool still = s.fMusFadeParam <= 0.0f;

    switch (s.en_MusikState) {
    case State::MUSIK_UPDATE_STATE_FADE_IN:
        s.fMusVolumeParam += dt * s.fMusFadeParam;
        // The target is read anew each frame, so a volume lowered during the fade ends it early at
        // the new level.
        if (s.fMusVolumeParam >= target || still) {
            s.fMusVolumeParam = target;
            s.en_MusikState = State::MUSIK_UPDATE_STATE_PLAY;
        }
        if (music)
            music->setVolume(s.fMusVolumeParam);
        break;
    case State::MUSIK_UPDATE_STATE_PLAY:
        if (s.iUseNextMusik == 1) {
            // Counts down in this state only, so fades use up no play time. When it runs out the
            // index flips, which gives 120, 50, 120 s and so on.
            s.fCurentMusPlayTime -= dt;
            if (s.fCurentMusPlayTime < 0.0f) {
                s.iCurentMusikType = s.iCurentMusikType == 0 ? 1 : 0;
                s.fCurentMusPlayTime = s.fMusPlayTime[static_cast<std::size_t>(s.iCurentMusikType)];
                s.en_MusikState = State::MUSIK_UPDATE_STATE_FADE_TO_CHANGE;
            }
        }
        break;
    case State::MUSIK_UPDATE_STATE_FADE_OUT:
        s.fMusVolumeParam -= dt * s.fMusFadeParam;
        if (s.fMusVolumeParam <= 0.0f || still) {
            s.fMusVolumeParam = 0.0f;
            s.en_MusikState = State::MUSIK_UPDATE_STATE_IDLE;
            if (music)
                music->stop();
        }
        if (music)
            music->setVolume(s.fMusVolumeParam);
        break;
    case State::MUSIK_UPDATE_STATE_FADE_TO_CHANGE:
        s.fMusVolumeParam -= dt * s.fMusFadeParam;
        if (s.fMusVolumeParam <= 0.0f || still) {
            s.fMusVolumeParam = 0.0f;
            if (music)
                music->stop();
        }
        if (music)
            music->setVolume(s.fMusVolumeParam);
        // The exact comparison works because the branch above assigns 0.0f itself rather than
        // leaving a rounded remainder.
        if (s.fMusVolumeParam == 0.0f)
            s.en_MusikState =
                RelodMusic() ? State::MUSIK_UPDATE_STATE_FADE_IN : State::MUSIK_UPDATE_STATE_IDLE;
        break;
    case State::MUSIK_UPDATE_STATE_IDLE:
    case State::MUSIK_UPDATE_STATE_START:
        break;
    }
}

bool LevelMusic::RelodMusic() {
    structMusikState& s = str_MusikState;
    eng::AudioSource* music = MusicSource.get();
    if (!music)
        return false;
    music->stop();
    if (!hasClipEntry(s.en_NextMusikType)) {
        // Only reachable by writing the state from outside; stay silent rather than read past the table.
        eng::log::warn("LevelMusic: no music clip for track {}; the music stops",
                       static_cast<int>(s.en_NextMusikType));
        return false;
    }
    music->setClip(MusicClip[static_cast<std::size_t>(s.en_NextMusikType)]);
    // The track just left becomes the pending one, so the next alternation goes back to it without
    // further bookkeeping.
    std::swap(s.en_CurentMusikType, s.en_NextMusikType);
    music->setVolume(0.0f);
    music->play();
    return true;
}

// Touches the source but not fMusVolumeParam. In the play state the value stays, since onUpdate
// writes no volume there; during a fade the next frame overwrites it.
void LevelMusic::ChangeMusikVolume(float fCurentVolume) {
    if (eng::AudioSource* music = MusicSource.get())
        music->setVolume(fCurentVolume);
}

// Pauses the source alone; the state machine goes on counting play time and moving fades.
void LevelMusic::MusicPause() {
    if (eng::AudioSource* music = MusicSource.get())
        music->pause();
}

void LevelMusic::MusicRun() {
    if (eng::AudioSource* music = MusicSource.get())
        music->unPause();
}

} // namespace game
