/*
 * A clip either owns its samples or holds a reader that fetches them on demand, and read() gives
 * an output the samples in both cases. The library shares clips by name through reference-counted
 * pointers.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

AudioClip::AudioClip(std::string name, int channels, std::vector<std::int16_t> samples)
    : m_name(std::move(name)), m_channels(channels), m_frames(0), m_samples(std::move(samples)) {
    // Must come before the division below, which a channel count of 0 would break.
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip " + m_name + ": channels must be 1 or 2");
    // Seven stereo samples are cut to six, 7 - 7 % 2, which makes three frames.
    m_samples.resize(m_samples.size() - m_samples.size() % static_cast<std::size_t>(channels));
    m_frames = m_samples.size() / static_cast<std::size_t>(channels);
}

AudioClip::AudioClip(std::string name, int channels, std::size_t frames, SampleReader reader)
    : m_name(std::move(name)), m_channels(channels), m_frames(frames), m_reader(std::move(reader)) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip " + m_name + ": channels must be 1 or 2");
    if (!m_reader)
        throw std::invalid_argument("audio clip " + m_name + ": a clip read on demand needs a reader");
}

// The span points into the clip or into `scratch`, so it is valid only while that one lives
// unchanged.
std::span<const std::int16_t> AudioClip::read(std::vector<std::int16_t>& scratch) const {
    if (!m_reader)
        return m_samples;
    scratch.clear();
    if (!m_reader(scratch) || scratch.size() != m_frames * static_cast<std::size_t>(m_channels)) {
        scratch.clear();
        return {};
    }
    return scratch;
}

AudioClip AudioClip::fromFloat(std::string name, int channels, std::span<const float> samples) {
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float v) {
        // NaN passes through a clamp, and converting it to an integer is undefined, so it is
        // caught first.
        if (std::isnan(v))
            return std::int16_t{0};
        // 0.5 scales to 16383.5 and becomes 16384; -1.0 becomes -32767, so -32768 is never
        // produced.
        const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
        // Rounded half away from zero without a library call: clips are converted a few million samples at a
        // time.
        return static_cast<std::int16_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
    });
    return AudioClip(std::move(name), channels, std::move(pcm));
}

void ClipLibrary::add(AudioClipPtr clip) {
    if (!clip)
        return;
    std::string name = clip->name();
    // A clip added under a known name replaces the earlier one, which lives on while a source
    // still holds it.
    m_clips[std::move(name)] = std::move(clip);
}

AudioClipPtr ClipLibrary::find(std::string_view name) const {
    const auto it = m_clips.find(name);
    return it == m_clips.end() ? nullptr : it->second;
}

} // namespace eng
