// Keeps each voice's position on the game clock, as a device would play it, without any output.
// Tested by tests/platform/audio/audio_source_test.cpp (the position follows the scaled game clock times the
// pitch, a pause holds it, a destroyed source frees its voice).
#include "platform/audio/backend.h"

#include <cmath>
#include <vector>

namespace eng::audio_detail {
namespace {

// Stands in for a sound device with a table of voices, whose index is the number callers hold.
// Starting a voice rewinds it and sets its clip, pitch and loop flag; advance then moves each
// playing voice on and wraps or ends it at the clip's length. Calls with a number out of range or
// already freed change nothing, and queries on one answer not playing, not paused and 0 seconds.
class NullBackend final : public Backend {
public:
    const char* name() const override { return "null"; }
    bool audible() const override { return false; }

    int createVoice() override {
        for (std::size_t i = 0; i < m_voices.size(); ++i)
            if (!m_voices[i].used) {
                m_voices[i] = Voice{};
                m_voices[i].used = true;
                return static_cast<int>(i);
            }
        m_voices.push_back(Voice{});
        m_voices.back().used = true;
        return static_cast<int>(m_voices.size() - 1);
    }
    void destroyVoice(int voice) override {
        // The reset lets go of the clip and frees the slot for createVoice. The slot stays in the
        // vector, so the other voices keep their numbers.
        if (Voice* v = get(voice))
            *v = Voice{};
    }

    void start(int voice, const AudioClipPtr& clip, float, float pitch, bool loop) override {
        Voice* v = get(voice);
        if (!v)
            return;
        v->clip = clip;
        v->pitch = pitch;
        v->loop = loop;
        v->time = 0.0;
        v->paused = false;
        // A null or empty clip never counts as playing. advance relies on this: it reads the clip
        // unchecked and divides by its length.
        v->playing = clip && clip->frames() > 0;
    }
    void stop(int voice) override {
        if (Voice* v = get(voice)) {
            v->playing = false;
            v->paused = false;
            v->time = 0.0;
        }
    }
    void setPaused(int voice, bool paused) override {
        // A voice that ended or was stopped has both flags off, so unpausing cannot restart it.
        if (Voice* v = get(voice); v && (v->playing || v->paused)) {
            v->paused = paused;
            v->playing = !paused;
        }
    }
    void setGain(int, float) override {}
    void setPitch(int voice, float pitch) override {
        if (Voice* v = get(voice))
            v->pitch = pitch;
    }
    void setLoop(int voice, bool loop) override {
        if (Voice* v = get(voice))
            v->loop = loop;
    }

    bool playing(int voice) const override {
        const Voice* v = get(voice);
        return v && v->playing;
    }
    bool paused(int voice) const override {
        const Voice* v = get(voice);
        return v && v->paused;
    }
    double time(int voice) const override {
        const Voice* v = get(voice);
        return v ? v->time : 0.0;
    }

    void advance(double seconds) override {
        for (Voice& v : m_voices) {
            if (!v.playing)
                continue;
            const double length = v.clip->length();
            v.time += seconds * v.pitch;
            if (v.time < length)
                continue;
            if (v.loop) {
                // The overshoot carries into the next round, even across several loops: in a 2 s
                // clip, 1.9 s plus 0.1 s at pitch 2 gives 2.1, which wraps to 0.1.
                v.time = std::fmod(v.time, length);
            } else {
                v.playing = false;
                v.time = 0.0;
            }
        }
    }

private:
    struct Voice {
        bool used = false;
        AudioClipPtr clip;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        double time = 0.0;
    };
    // The pointer is good only until createVoice next grows the vector.
    Voice* get(int voice) {
        return voice >= 0 && voice < static_cast<int>(m_voices.size()) && m_voices[voice].used
                   ? &m_voices[voice]
                   : nullptr;
    }
    const Voice* get(int voice) const { return const_cast<NullBackend*>(this)->get(voice); }

    std::vector<Voice> m_voices;
};

} // namespace

std::unique_ptr<Backend> makeNullBackend() {
    return std::make_unique<NullBackend>();
}

} // namespace eng::audio_detail
