// What the audio system needs of an output: voices that play one clip each. Implemented by OpenAL Soft
// and by a null output that only keeps time, so headless runs and tests can see what would be heard.
// Tested through tests/platform/audio/audio_source_test.cpp (on the null output) and
// tests/platform/audio/openal_wave_test.cpp (through OpenAL Soft's wave-file writer).
#pragma once

#include "platform/audio/audio_clip.h"

#include <memory>

namespace eng::audio_detail {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual bool audible() const = 0;

    // -1 when the output has no voice left.
    virtual int createVoice() = 0;
    virtual void destroyVoice(int voice) = 0;

    // Plays `clip` from its start, replacing whatever the voice played.
    virtual void start(int voice, const AudioClipPtr& clip, float gain, float pitch, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setPaused(int voice, bool paused) = 0;
    virtual void setGain(int voice, float gain) = 0;
    virtual void setPitch(int voice, float pitch) = 0;
    virtual void setLoop(int voice, bool loop) = 0;

    // Sounding now; a paused voice is not playing.
    virtual bool playing(int voice) const = 0;
    virtual bool paused(int voice) const = 0;
    // Position in seconds within the clip.
    virtual double time(int voice) const = 0;

    // Game-clock seconds since the last frame; outputs with their own clock ignore it.
    virtual void advance(double seconds) = 0;
};

std::unique_ptr<Backend> makeNullBackend();
// Null, with the reason in `error`, when no device opens.
std::unique_ptr<Backend> makeOpenAlBackend(std::string& error);

} // namespace eng::audio_detail
