// The Google Benchmark part of a bench program's main(), for programs that also take options of
// their own (a single sequence to run under callgrind) before handing the rest to the library.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

inline int runGoogleBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
