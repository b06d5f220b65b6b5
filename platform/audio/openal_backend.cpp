// Output through OpenAL Soft: one AL source per voice, one AL buffer per clip, uploaded on first use.
// Tested by tests/platform/audio/openal_wave_test.cpp (a played clip's tone reaches the wave file OpenAL Soft
// writes, without a sound card) and tests/app/window_process_test.cpp (ALSA's and OpenAL Soft's messages
// reach stderr only with --verbose).
#include "platform/audio/backend.h"

#include "platform/log/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <vector>

namespace eng::audio_detail {
namespace {

// Voice numbers index m_voices, and each used slot owns one AL source. Buffers are shared between
// voices that play the same clip. The object owns the device and the context and closes both.
class OpenAlBackend final : public Backend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context) {}

    ~OpenAlBackend() override {
        // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
        // attached to a source. Both need the context, so it is released and destroyed after them,
        // and the device is closed last.
        for (Voice& v : m_voices)
            if (v.used)
                alDeleteSources(1, &v.source);
        for (auto& [clip, entry] : m_buffers)
            alDeleteBuffers(1, &entry.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    const char* name() const override { return "OpenAL Soft"; }
    bool audible() const override { return true; }

    int createVoice() override {
        ALuint source = 0;
        // Clears any earlier error, so that the check below speaks for alGenSources alone. The
        // source is made before a slot is chosen, so a failure leaves m_voices untouched.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            return -1;
        // Effects and music are heard the same wherever their objects are.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // A position of zero relative to the listener places the source at the listener, and a
        // rolloff of zero turns off distance attenuation.
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        for (std::size_t i = 0; i < m_voices.size(); ++i)
            if (!m_voices[i].used) {
                m_voices[i] = Voice{true, source, nullptr};
                return static_cast<int>(i);
            }
        m_voices.push_back(Voice{true, source, nullptr});
        return static_cast<int>(m_voices.size() - 1);
    }
    void destroyVoice(int voice) override {
        if (Voice* v = get(voice)) {
            alSourceStop(v->source);
            alDeleteSources(1, &v->source);
            *v = Voice{};
        }
    }

    void start(int voice, const AudioClipPtr& clip, float gain, float pitch, bool loop) override {
        Voice* v = get(voice);
        if (!v)
            return;
        // The buffer of a playing or paused source cannot be changed, so the source is stopped
        // first.
        alSourceStop(v->source);
        // The voice still holds its previous clip during this call, so the clean-up in bufferFor()
        // cannot delete the buffer that is attached now.
        const ALuint buffer = clip && clip->frames() > 0 ? bufferFor(clip) : 0;
        // Buffer 0 detaches the old one, so a clip that cannot be played leaves the voice silent
        // instead of holding the previous sound.
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        // The voice holds the clip while its buffer is attached, so the buffer cannot be freed under it.
        v->clip = buffer ? clip : nullptr;
        if (!buffer)
            return;
        alSourcef(v->source, AL_GAIN, gain);
        alSourcef(v->source, AL_PITCH, pitch);
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(v->source);
    }
    void stop(int voice) override {
        if (Voice* v = get(voice))
            alSourceStop(v->source);
    }
    void setPaused(int voice, bool paused) override {
        Voice* v = get(voice);
        if (!v)
            return;
        // alSourcePlay resumes a paused source but restarts a playing one and starts a stopped
        // one, so the state decides whether to call it.
        const ALint state = stateOf(*v);
        if (paused && state == AL_PLAYING)
            alSourcePause(v->source);
        else if (!paused && state == AL_PAUSED)
            alSourcePlay(v->source);
    }
    void setGain(int voice, float gain) override {
        if (Voice* v = get(voice))
            alSourcef(v->source, AL_GAIN, gain);
    }
    void setPitch(int voice, float pitch) override {
        if (Voice* v = get(voice))
            alSourcef(v->source, AL_PITCH, pitch);
    }
    void setLoop(int voice, bool loop) override {
        if (Voice* v = get(voice))
            alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }

    bool playing(int voice) const override {
        const Voice* v = get(voice);
        return v && stateOf(*v) == AL_PLAYING;
    }
    bool paused(int voice) const override {
        const Voice* v = get(voice);
        return v && stateOf(*v) == AL_PAUSED;
    }
    double time(int voice) const override {
        const Voice* v = get(voice);
        if (!v)
            return 0.0;
        ALfloat seconds = 0.0f;
        alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    // The device plays on its own clock, so the scaled game time has no effect on it.
    void advance(double) override {}

private:
    struct Voice {
        bool used = false;
        ALuint source = 0;
        AudioClipPtr clip;
    };
    struct BufferEntry {
        // Weak, so that the cache does not keep a clip alive; its expiry is the sign that the
        // buffer can go.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    static ALint stateOf(const Voice& v) {
        // The starting value stands if the query fails, so such a voice counts as stopped.
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Returns the clip's cached buffer, or uploads one. The result is 0 on failure, and failures
    // are not cached, so the next start tries again. Expired entries must go before the lookup:
    // the key is a bare address, and a new clip at an old address would otherwise get the old
    // clip's sound.
    ALuint bufferFor(const AudioClipPtr& clip) {
        // Clips no voice or library holds any more give their buffers back; a new clip may reuse an address.
        for (auto it = m_buffers.begin(); it != m_buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = m_buffers.erase(it);
            } else {
                ++it;
            }
        }
        if (auto it = m_buffers.find(clip.get()); it != m_buffers.end())
            return it->second.buffer;
        ALuint buffer = 0;
        // Cleared here so that the check after the upload covers both creating the buffer and
        // filling it.
        alGetError();
        alGenBuffers(1, &buffer);
        // A clip kept in a file is read for the upload only: OpenAL keeps its own copy.
        std::vector<std::int16_t> scratch;
        const std::span<const std::int16_t> pcm = clip->read(scratch);
        if (pcm.empty()) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        // The size is in bytes: one second of stereo is 88200 samples, or 176400 bytes.
        alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(pcm[0])), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        m_buffers.emplace(clip.get(), BufferEntry{clip, buffer});
        return buffer;
    }

    Voice* get(int voice) {
        return voice >= 0 && voice < static_cast<int>(m_voices.size()) && m_voices[voice].used
                   ? &m_voices[voice]
                   : nullptr;
    }
    const Voice* get(int voice) const { return const_cast<OpenAlBackend*>(this)->get(voice); }

    ALCdevice* m_device;
    ALCcontext* m_context;
    std::vector<Voice> m_voices;
    std::unordered_map<const AudioClip*, BufferEntry> m_buffers;
};

// While it lives, the ALSA library's messages ("ALSA lib pcm.c:...: Unknown PCM ...", printed as OpenAL
// Soft tries its devices) go nowhere, through ALSA's own snd_lib_error_set_handler. ALSA is reached
// the way OpenAL Soft reaches it, by dlopen: the game needs no ALSA of its own, and where there is none
// there is nothing to silence.
class QuietAlsa {
public:
    QuietAlsa() {
        m_library = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (m_library)
            m_setHandler = reinterpret_cast<SetHandler>(::dlsym(m_library, "snd_lib_error_set_handler"));
        if (m_setHandler)
            m_setHandler(&ignore);
    }
    ~QuietAlsa() {
        if (m_setHandler)
            m_setHandler(nullptr); // ALSA's default again
        if (m_library)
            ::dlclose(m_library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    void* m_library = nullptr;
    SetHandler m_setHandler = nullptr;
};

} // namespace

std::unique_ptr<Backend> makeOpenAlBackend(std::string& error) {
    // The libraries' warnings about missing sound cards mean nothing to a player; our own one line says
    // the game runs silent. --verbose lets them through, and a level set by hand is kept.
    std::optional<QuietAlsa> quietAlsa;
    if (!log::verbose()) {
        ::setenv("ALSOFT_LOGLEVEL", "0", 0);
        quietAlsa.emplace();
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no output device opens";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "the device refuses a playback context";
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context);
}

} // namespace eng::audio_detail
