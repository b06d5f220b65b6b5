// Sound data: 16-bit PCM clips (mono or stereo, 44.1 kHz) and the named set of clips a game loads once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    // Fills `out` with exactly the clip's samples from where they are kept (a file), or returns false.
    using SampleReader = std::function<bool(std::vector<std::int16_t>& out)>;

    // `samples` are interleaved frames of `channels` (1 or 2) values. A partial last frame is dropped.
    AudioClip(std::string name, int channels, std::vector<std::int16_t> samples);
    // A clip whose samples stay where they are kept until an output needs them: one that only keeps
    // time (headless) never reads them, and one that copies them into its own buffer reads them once.
    AudioClip(std::string name, int channels, std::size_t frames, SampleReader reader);
    // Converts from floats in -1..1: values outside are clamped, NaN becomes silence.
    static AudioClip fromFloat(std::string name, int channels, std::span<const float> samples);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int sampleRate() const { return kSampleRate; }
    std::size_t frames() const { return m_frames; }
    double length() const { return static_cast<double>(frames()) / kSampleRate; }
    bool resident() const { return !m_reader; }
    // The samples of a resident clip; empty for one read on demand (use read()).
    const std::vector<std::int16_t>& samples() const { return m_samples; }
    // Every clip's samples: a resident clip's own, or read into `scratch`. Empty when the read fails or
    // brings the wrong count, so a damaged file plays as silence, never as noise.
    std::span<const std::int16_t> read(std::vector<std::int16_t>& scratch) const;

private:
    std::string m_name;
    int m_channels;
    std::size_t m_frames;
    std::vector<std::int16_t> m_samples;
    SampleReader m_reader;
};

// Clips are shared: a source keeps the clip it plays alive.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The clips of the game by name, filled at start-up and read by the scene builders.
class ClipLibrary {
public:
    void add(AudioClipPtr clip);
    // Null when no clip has that name.
    AudioClipPtr find(std::string_view name) const;
    std::size_t size() const { return m_clips.size(); }

private:
    std::map<std::string, AudioClipPtr, std::less<>> m_clips;
};

} // namespace eng
