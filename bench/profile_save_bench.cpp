// Cost of one profile save (slot copy, then the whole profile written and synced) in each store.
#include "persistence/profile.h"

#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

void BM_ProfileSave(benchmark::State& state, int saveSystem) {
    test::TempDir dir;
    if (dir.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    game::ProFile::ResetForTest();
    game::ProFile::Configure({dir.path(), saveSystem});
    game::ProFile::InitProFile(); // first start: seeds the store outside the timed loop

    int coins = 0;
    for (auto _ : state) {
        game::ProFile::str_PlayerData.iCoins = ++coins;
        game::ProFile::SaveCurentPlayer();
        game::ProFile::SaveProFile();
    }
    game::ProFile::ResetForTest();
}

BENCHMARK_CAPTURE(BM_ProfileSave, BinaryFile, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProfileSave, PrefsStore, 1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
