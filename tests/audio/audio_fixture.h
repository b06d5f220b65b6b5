// A small world for the game's audio components: an engine on the null audio output, the global state
// with chosen saved volumes, and silent clips whose lengths tell them apart.
#pragma once

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test {

inline eng::AudioClipPtr silentClip(double seconds, std::string name = "clip") {
    return std::make_shared<const eng::AudioClip>(
        std::move(name), 1,
        std::vector<std::int16_t>(static_cast<std::size_t>(seconds * eng::AudioClip::kSampleRate), 0));
}

class AudioWorld : public ::testing::Test {
protected:
    TempDir dir;
    eng::Engine engine;

    AudioWorld() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
    }
    ~AudioWorld() override { game::resetGlobalsForTest(); }

    // The global state, created from a profile whose options hold these volumes.
    game::GameParameter& globalState(double soundVolume, double musicVolume) {
        game::ProFile::LoadCurentPlayer(); // initialises the profile first
        setSavedVolumes(soundVolume, musicVolume);
        eng::Scene::BuildBatch batch(engine.scene());
        return engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
    }
    static void setSavedVolumes(double soundVolume, double musicVolume) {
        game::ProFile::str_ProFileData.OPTONS_dSoundVol = soundVolume;
        game::ProFile::str_ProFileData.OPTONS_dMusicVol = musicVolume;
    }

    void frames(int n, double seconds = 0.05) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(seconds);
    }
    // Runs frames of `step` until `seconds` of game time have passed.
    void run(double seconds, double step = 0.05) { frames(static_cast<int>(seconds / step + 0.5), step); }
};

} // namespace test
