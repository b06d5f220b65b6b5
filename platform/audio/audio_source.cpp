/*
 * Turns a source's settings into calls on a voice of the current output. A voice is acquired on
 * the first playback that needs one and kept through stops and disabling until the source is
 * destroyed. Since the output can change in between, each use of the voice first checks that it
 * belongs to the present output; without a valid voice, controls do nothing and queries report
 * silence.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/audio/backend.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

float clampFinite(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

} // namespace

Audio* AudioSource::audio() const {
    return scene().services().find<Audio>();
}

// A voice number means something only on the output that issued it: voice 0 acquired at generation
// 0 is stale once a device opens and the generation is 1.
bool AudioSource::voiceValid() const {
    const Audio* a = audio();
    return a && m_voice >= 0 && m_voiceGeneration == a->m_outputGeneration;
}

bool AudioSource::ensureVoice() {
    if (voiceValid())
        return true;
    Audio* a = audio();
    if (!a)
        return false;
    m_voice = a->acquireVoice();
    m_voiceGeneration = a->m_outputGeneration;
    if (m_voice < 0) {
        log::warn("audio: no voice left for the source on \"{}\"", gameObject().name());
        return false;
    }
    return true;
}

void AudioSource::setClip(AudioClipPtr clip) {
    m_clip = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    // NaN or infinity leaves the volume as it was.
    m_volume = clampFinite(volume, 0.0f, 1.0f, m_volume);
    if (voiceValid())
        audio()->backend().setGain(m_voice, m_volume * m_playScale);
}

void AudioSource::setPitch(float pitch) {
    m_pitch = clampFinite(pitch, kMinPitch, kMaxPitch, m_pitch);
    if (voiceValid())
        audio()->backend().setPitch(m_voice, m_pitch);
}

void AudioSource::setLoop(bool loop) {
    m_loop = loop;
    // A one-shot in progress must not begin to loop; the setting then waits for the next play().
    if (voiceValid() && !m_oneShot)
        audio()->backend().setLoop(m_voice, loop);
}

void AudioSource::startVoice(const AudioClipPtr& clip, float scale, bool loop) {
    // The active check comes first, so a disabled source does not take a voice.
    if (!isActiveAndEnabled() || !ensureVoice())
        return;
    // Kept so that a later setVolume() retains the scale: volume 0.5 on a one-shot scaled by 0.4
    // gives a gain of 0.2.
    m_playScale = scale;
    audio()->backend().start(m_voice, clip, m_volume * scale, m_pitch, loop);
}

void AudioSource::play() {
    m_oneShot = false;
    startVoice(m_clip, 1.0f, m_loop);
}

void AudioSource::playOneShot(AudioClipPtr clip, float volumeScale) {
    m_oneShot = true;
    startVoice(clip, clampFinite(volumeScale, 0.0f, 1.0f, 1.0f), false);
}

void AudioSource::stop() {
    if (voiceValid())
        audio()->backend().stop(m_voice);
}

void AudioSource::pause() {
    if (voiceValid())
        audio()->backend().setPaused(m_voice, true);
}

void AudioSource::unPause() {
    if (voiceValid())
        audio()->backend().setPaused(m_voice, false);
}

bool AudioSource::isPlaying() const {
    return voiceValid() && audio()->backend().playing(m_voice);
}

bool AudioSource::isPaused() const {
    return voiceValid() && audio()->backend().paused(m_voice);
}

double AudioSource::time() const {
    return voiceValid() ? audio()->backend().time(m_voice) : 0.0;
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    // A stale number is not released, because on the new output it may belong to another source.
    if (voiceValid())
        audio()->releaseVoice(m_voice);
    m_voice = -1;
}

} // namespace eng
