// boostrun: command line, start-up and the main loop.
#include "app/options.h"
#include "app/run.h"
#include "platform/engine/heap_count.h"

#include <cstdio>

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::parseOptions(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    app::setHeapAllocationCounter(&eng::heapAllocations); // for --bench
    return app::run(*parsed.options);
}
