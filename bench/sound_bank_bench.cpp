// Start-up cost of the game's sounds: synthesising all of them (in parallel, as at start-up), each one
// alone, and loading them from the cache instead.
#include "audio/sound_bank.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_SynthesiseAll(benchmark::State& state) {
    for (auto _ : state) {
        eng::ClipLibrary library;
        game::addSynthesisedClips(library);
        benchmark::DoNotOptimize(library.size());
    }
}
// Wall-clock time is reported because the synthesis runs in parallel, and the main thread's CPU
// time would miss work done on other threads.
BENCHMARK(BM_SynthesiseAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFromCache(benchmark::State& state) {
    // The process id in the name keeps benchmark processes running side by side out of each
    // other's cache.
    const auto dir =
        std::filesystem::temp_directory_path() / ("boostrun-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        eng::ClipLibrary warm;
        // This untimed first load fills the fresh directory, so the loop below can measure loads
        // from the cache.
        game::loadSoundBank(warm, dir);
    }
    for (auto _ : state) {
        eng::ClipLibrary library;
        if (game::loadSoundBank(library, dir) != game::SoundBankLoad::FromCache)
            state.SkipWithError("the cache was not used");
        benchmark::DoNotOptimize(library.size());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderOne(benchmark::State& state) {
    const auto sound = static_cast<game::SynthSound>(state.range(0));
    state.SetLabel(game::synthInfo(sound).name);
    for (auto _ : state)
        benchmark::DoNotOptimize(game::renderSound(sound).samples.data());
}
// Every row of the table, by its SynthSound value.
BENCHMARK(BM_RenderOne)
    ->DenseRange(0, static_cast<int>(game::synthesisedSounds().size()) - 1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
