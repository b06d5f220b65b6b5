// Plays a clip through the real OpenAL Soft device, with its wave-file writer as the output, and checks
// that the written file holds the tone. Runs without a sound card. Its own executable: OpenAL Soft
// reads its configuration once per process.
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>

namespace {

struct Wave {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples; // first channel only
};

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// RIFF/WAVE with 16-bit integer or 32-bit float samples, plain or extensible format.
Wave parseWave(const std::vector<std::uint8_t>& b) {
    Wave w;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return w;
    int format = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = u32(b, at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            format = u16(b, body);
            w.channels = u16(b, body + 2);
            w.rate = static_cast<int>(u32(b, body + 4));
            bits = u16(b, body + 14);
            if (format == 0xFFFE)
                format = u16(b, body + 24); // the sub-format's first two bytes
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && w.channels > 0) {
            const std::size_t frame =
                static_cast<std::size_t>(w.channels) * static_cast<std::size_t>(bits / 8);
            const std::size_t end = std::min<std::size_t>(b.size(), body + size);
            for (std::size_t p = body; p + frame <= end; p += frame) {
                if (format == 1 && bits == 16)
                    w.samples.push_back(static_cast<std::int16_t>(u16(b, p)) / 32768.0f);
                else if (format == 3 && bits == 32) {
                    float v;
                    std::memcpy(&v, b.data() + p, 4);
                    w.samples.push_back(v);
                }
            }
        }
        at = body + size + (size & 1);
    }
    return w;
}

struct Output {
    bool played = false;
    Wave wave;
};

// Plays `clip` to its end on a fresh device writing into `wav`.
Output playThroughDevice(const eng::AudioClipPtr& clip, const std::filesystem::path& wav) {
    Output out;
    {
        eng::Engine engine;
        EXPECT_TRUE(engine.audio().openDevice());
        EXPECT_TRUE(engine.audio().hasDevice());
        auto& source = engine.scene().createObject("speaker").addComponent<eng::AudioSource>();
        source.setClip(clip);
        source.play();
        out.played = source.isPlaying();
        // The wave writer runs in real time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (source.isPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(source.isPlaying()) << "a one-time clip ends by itself";
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the mixer write the tail
        engine.audio().closeDevice();                                // finishes the file
    }
    out.wave = parseWave(test::readBytes(wav));
    return out;
}

TEST(OpenAlWaveWriter, APlayedClipReachesTheOutputFile) {
    test::TempDir dir;
    const auto wav = dir.path() / "out.wav";
    const auto conf = dir.path() / "alsoft.conf";
    test::writeText(conf, "[general]\nfrequency = 44100\n[wave]\nfile = " + wav.string() + "\n");
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);

    constexpr double kHz = 440.0;
    std::vector<std::int16_t> tone(static_cast<std::size_t>(0.4 * eng::AudioClip::kSampleRate));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(
            12000.0 *
            std::sin(2.0 * std::numbers::pi * kHz * static_cast<double>(i) / eng::AudioClip::kSampleRate));
    const std::size_t frames = tone.size();
    // The same tone held in memory, read on demand (as clips from the sound cache are), and from a
    // reader that fails, which must be silence.
    struct Case {
        const char* name;
        eng::AudioClipPtr clip;
        bool heard;
    };
    const Case cases[] = {
        {"resident", std::make_shared<const eng::AudioClip>("tone", 1, tone), true},
        {"read on demand",
         std::make_shared<const eng::AudioClip>("tone", 1, frames,
                                                [tone](std::vector<std::int16_t>& out) {
                                                    out = tone;
                                                    return true;
                                                }),
         true},
        {"unreadable",
         std::make_shared<const eng::AudioClip>("tone", 1, frames,
                                                [](std::vector<std::int16_t>&) { return false; }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Output out = playThroughDevice(c.clip, wav);
        EXPECT_EQ(out.played, c.heard);
        const Wave& w = out.wave;
        ASSERT_GT(w.channels, 0) << "no readable wave file at " << wav;
        EXPECT_EQ(w.rate, 44100);
        std::size_t loud = 0, first = 0, last = 0;
        for (std::size_t i = 0; i < w.samples.size(); ++i)
            if (std::fabs(w.samples[i]) > 0.05f) {
                first = loud++ == 0 ? i : first;
                last = i;
            }
        const double loudSeconds = static_cast<double>(loud) / w.rate;
        if (!c.heard) {
            EXPECT_EQ(loud, 0u) << "nothing but silence from a clip that cannot be read";
            continue;
        }
        EXPECT_GT(loudSeconds, 0.25) << "the 0.4 s tone is missing from the output";
        ASSERT_GT(last, first);
        // Two zero crossings per cycle: the pitch survived the trip.
        std::size_t crossings = 0;
        for (std::size_t i = first + 1; i <= last; ++i)
            crossings += (w.samples[i - 1] < 0.0f) != (w.samples[i] < 0.0f) ? 1 : 0;
        const double hz = static_cast<double>(crossings) / 2.0 / (static_cast<double>(last - first) / w.rate);
        EXPECT_NEAR(hz, kHz, kHz * 0.05);
    }
    ::unsetenv("ALSOFT_DRIVERS");
    ::unsetenv("ALSOFT_CONF");
}

} // namespace
