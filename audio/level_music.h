// A scene's music on one source with timed fades: fade a track in, fade it out, change to another
// (fade out, swap, fade in) and alternate two tracks on play times; plus a one-shot start ambience on
// a second source. One per scene that uses it.
#pragma once

#include "audio/sound_types.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <array>
#include <vector>

namespace game {

class LevelMusic : public eng::Component {
public:
    enum class enumMusikState : std::int32_t {
        MUSIK_UPDATE_STATE_IDLE = 0,
        MUSIK_UPDATE_STATE_START = 1,
        MUSIK_UPDATE_STATE_FADE_IN = 2,
        MUSIK_UPDATE_STATE_PLAY = 3,
        MUSIK_UPDATE_STATE_FADE_OUT = 4,
        MUSIK_UPDATE_STATE_FADE_TO_CHANGE = 5,
    };

    struct structMusikState {
        explicit structMusikState(int iUseNext) : iUseNextMusik(iUseNext) {}

        enumMusikState en_MusikState = enumMusikState::MUSIK_UPDATE_STATE_IDLE;
        enumLevelMusikType en_CurentMusikType = enumLevelMusikType::LEVEL_MUSIK_NULL;
        enumLevelMusikType en_NextMusikType = enumLevelMusikType::LEVEL_MUSIK_NULL;
        int iUseNextMusik;
        float fMusVolumeParam = 0.0f;
        float fMusFadeParam = 0.0f; // volume per second
        float fMusFadeTime = 0.95f;
        int iCurentMusikType = 2;
        std::array<float, 2> fMusPlayTime{180.0f, 60.0f};
        float fCurentMusPlayTime = 180.0f;
    };

    static inline LevelMusic* instance = nullptr;

    bool b_ForceMainTheme = false;
    structMusikState str_MusikState{0};
    std::vector<eng::AudioClipPtr> MusicClip; // index = enumLevelMusikType
    int i_CurentMusicClip = 0;
    eng::Handle<eng::AudioSource> MusicSource;
    eng::Handle<eng::AudioSource> StartAmbientSource;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // Start, change or stop (LEVEL_MUSIK_NULL) the music; `en_MusikNextType` turns on alternation.
    // Always 1. A track without an entry in MusicClip is refused with a log line.
    int PlayMusic(enumLevelMusikType en_MusikFerstType, enumLevelMusikType en_MusikNextType);
    void ChangeMusikVolume(float fCurentVolume);

private:
    void SetMusicFadeTime(float fCurentFadeTime);
    void MusicPause();
    void MusicRun();
    // False when the pending track has no clip entry.
    bool RelodMusic();
    bool hasClipEntry(enumLevelMusikType track) const;
    static float savedMusicVolume();
};

} // namespace game
