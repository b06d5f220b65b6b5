/*
 * Keeps one output behind a pointer that is never null: the null output is there from
 * construction, and a device replaces it only once it has opened. Each swap zeroes the voice count
 * and raises the output generation, which is how a source learns that its voice number is stale.
 * Voices are counted as they are handed out and taken back.
 */
#include "platform/audio/audio.h"

#include "platform/audio/backend.h"
#include "platform/log/log.h"

namespace eng {

Audio::Audio() : m_backend(audio_detail::makeNullBackend()) {}

Audio::~Audio() = default;

bool Audio::openDevice() {
    if (m_backend->audible())
        return true;
    std::string error;
    auto device = audio_detail::makeOpenAlBackend(error);
    if (!device) {
        log::warn("audio: {}; the game runs silent", error);
        return false;
    }
    // Voices of the null output do not exist on the device; their sources acquire new ones.
    m_backend = std::move(device);
    m_voicesInUse = 0;
    ++m_outputGeneration;
    return true;
}

void Audio::closeDevice() {
    if (!m_backend->audible())
        return;
    m_backend = audio_detail::makeNullBackend();
    m_voicesInUse = 0;
    ++m_outputGeneration;
}

bool Audio::hasDevice() const {
    return m_backend->audible();
}

std::string_view Audio::outputName() const {
    return m_backend->name();
}

void Audio::advance(double gameSeconds) {
    m_backend->advance(gameSeconds);
}

int Audio::acquireVoice() {
    const int voice = m_backend->createVoice();
    if (voice >= 0)
        ++m_voicesInUse;
    return voice;
}

void Audio::releaseVoice(int voice) {
    // A failed acquire returns -1 and was not counted, so it must not lower the count.
    if (voice < 0)
        return;
    m_backend->destroyVoice(voice);
    --m_voicesInUse;
}

} // namespace eng
