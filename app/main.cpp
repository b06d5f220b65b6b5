// boostrun: command line, start-up and the main loop.
#include "app/options.h"
#include "app/run.h"
#include "platform/engine/heap_count.h"

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::parseOptions(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    app::setHeapAllocationCounter(&eng::heapAllocations); // for --bench
#if defined(__GLIBC__)
    // glibc raises its threshold for mapping large blocks on their own each time one is freed, up to
    // 32 MB; after start-up's sound synthesis frees its buffers of several megabytes, every block below
    // that size would come from the heap and, once freed, stay resident between smaller ones. A fixed
    // threshold returns them to the system; steady frames allocate nothing this large.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return app::run(*parsed.options);
}
