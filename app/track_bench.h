// With --bench: a level's frame at the start, the middle and the end of a 500 m and of a 5 km track,
// with its land shown and hidden, and the live scene objects, so a long level is seen to cost what a
// short one does and the land what it adds to the frame.
// Tested by tests/app/run_test.cpp (--bench prints every length, place and land line, after the start scene
// and after the bot, and the long track keeps no more objects alive).
#pragma once

#include <filesystem>
#include <string>

namespace eng {
class Desktop;
class Engine;
} // namespace eng

namespace app {

// Plays `level` (the first level when it names none) from `contentFolder` as two bench scenes in
// `engine`, a stand-in for the vehicle driven down the track, and prints the figures. False when the
// level data does not load.
bool runTrackBench(eng::Engine& engine, eng::Desktop* desktop, const std::filesystem::path& contentFolder,
                   const std::string& level);

} // namespace app
