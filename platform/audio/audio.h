// The engine's audio: the output (OpenAL Soft, or a null output that keeps time on the game clock),
// the voices that audio sources play on, and the game's clip library.
#pragma once

#include "platform/audio/audio_clip.h"

#include <memory>
#include <string_view>

namespace eng {

namespace audio_detail {
class Backend;
}

class Audio {
public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the default output device, once, before any source plays. When none opens the null output
    // stays (one log line) and the game runs silent; returns whether a device is open.
    bool openDevice();
    // Back to the null output, closing the device (any voices are released first).
    void closeDevice();
    bool hasDevice() const;
    std::string_view outputName() const;

    ClipLibrary& clips() { return m_clips; }
    const ClipLibrary& clips() const { return m_clips; }

    // Called by the engine at the start of each frame with the scaled frame time: the null output's
    // playback follows the game clock, so it stands still while the time scale is 0.
    void advance(double gameSeconds);

    std::size_t voicesInUse() const { return m_voicesInUse; }

private:
    friend class AudioSource;
    audio_detail::Backend& backend() { return *m_backend; }
    int acquireVoice();
    void releaseVoice(int voice);

    std::unique_ptr<audio_detail::Backend> m_backend;
    ClipLibrary m_clips;
    std::size_t m_voicesInUse = 0;
    // Bumped on each change of output, so sources can tell their voice belongs to an output now gone.
    unsigned m_outputGeneration = 0;
};

} // namespace eng
