// A component that plays one clip at a time: volume, pitch, loop, play, stop, pause, one-shots, and
// the playback state. It plays nothing outside an engine, while disabled or on an inactive object, and
// stops when disabled or destroyed.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace eng {

class Audio;

class AudioSource : public Component {
public:
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;

    void setClip(AudioClipPtr clip);
    const AudioClipPtr& clip() const { return m_clip; }
    // 0..1; applies at once to what is playing.
    void setVolume(float volume);
    float volume() const { return m_volume; }
    // Playback speed, which also shifts the pitch; clamped to kMinPitch..kMaxPitch.
    void setPitch(float pitch);
    float pitch() const { return m_pitch; }
    void setLoop(bool loop);
    bool loop() const { return m_loop; }

    // Plays the source's clip from the start, with the source's loop setting.
    void play();
    // Plays `clip` once at volume x `volumeScale`, never looping, in place of what the source plays;
    // the source's own clip is unchanged.
    void playOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    void stop();
    void pause();
    void unPause();

    // Sounding now, one-shots included; false while paused.
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip that sounds.
    double time() const;

    void onDisable() override;
    void onDestroy() override;

private:
    Audio* audio() const;
    bool ensureVoice();
    void startVoice(const AudioClipPtr& clip, float scale, bool loop);
    bool voiceValid() const;

    AudioClipPtr m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    float m_playScale = 1.0f; // of the playback now sounding
    bool m_oneShot = false;
    int m_voice = -1;
    unsigned m_voiceGeneration = 0;
};

} // namespace eng
