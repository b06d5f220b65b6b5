// Start-up of the game's sounds, the audio device, the ad service and haptics.
// Tested by tests/app/run_test.cpp (a headless run synthesises and caches the clips, configures the ads as
// asked and tries no audio device).
#pragma once

#include "app/options.h"
#include "platform/engine/engine.h"

#include <filesystem>

namespace app {

// Synthesises the clips into the engine's library, opens the audio device and the gamepad rumble
// (not when headless: then playback runs silent on the game clock), and sets up the ad service.
void startMedia(eng::Engine& engine, const Options& options, const std::filesystem::path& cacheDir);

} // namespace app
