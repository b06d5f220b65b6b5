// Sound data: 16-bit PCM clips (mono or stereo, 44.1 kHz) and the named set of clips a game loads once.
#pragma once

#include <cstdint>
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

    // `samples` are interleaved frames of `channels` (1 or 2) values. A partial last frame is dropped.
    AudioClip(std::string name, int channels, std::vector<std::int16_t> samples);
    // Converts from floats in -1..1: values outside are clamped, NaN becomes silence.
    static AudioClip fromFloat(std::string name, int channels, std::span<const float> samples);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int sampleRate() const { return kSampleRate; }
    std::size_t frames() const { return m_samples.size() / static_cast<std::size_t>(m_channels); }
    double length() const { return static_cast<double>(frames()) / kSampleRate; }
    const std::vector<std::int16_t>& samples() const { return m_samples; }

private:
    std::string m_name;
    int m_channels;
    std::vector<std::int16_t> m_samples;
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
