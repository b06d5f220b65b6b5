// Start-up and the main loop for parsed options; returns the process exit code.
#pragma once

#include "app/options.h"

#include <cstdint>
#include <functional>
#include <string>

namespace eng {
class Engine;
}

namespace app {

// Where the autoplay bot's lines go; empty: standard output.
using LineSink = std::function<void(const std::string&)>;

// For tests that watch the play frame by frame.
struct RunWatch {
    std::function<void(eng::Engine&)> afterFrame; // after each frame of a headless autoplay
    int autoplayLinger = 0;                       // AutoplayBot::Settings::lingerFrames
};

int run(const Options& options, const LineSink& autoplayReport = {}, const RunWatch& watch = {});

// The game's executable counts its heap allocations (eng_heap_count) and hands the count here, so
// --bench reports allocations per frame; without it the bench leaves them out.
void setHeapAllocationCounter(std::uint64_t (*count)());

} // namespace app
