// boostrun: command line, start-up and the main loop.
// Tested by running the executable: boostrun.help, boostrun.headless_frames and boostrun.screenshot in
// tests/app/CMakeLists.txt (the exit status; --help names --data-dir). No test turns on the allocation trace.
#include "app/options.h"
#include "app/run.h"
#include "platform/engine/heap_count.h"
#include "platform/physics/physics_world.h"

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

namespace {

// With BOOSTRUN_ALLOCATION_TRACE set, every allocation writes its size and call stack to stderr
// (and --bench marks each frame), to find what a frame allocates: the addresses are offsets into
// the executable for addr2line. Written without allocating, straight to the file descriptor.
void traceAllocation(std::size_t size) {
    void* frames[40];
    const int n = backtrace(frames, 40);
    char line[64];
    const int length = std::snprintf(line, sizeof line, "allocation %zu\n", size);
    if (length > 0 && write(STDERR_FILENO, line, static_cast<std::size_t>(length)) < 0)
        return;
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

} // namespace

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
    eng::setPhysicsAllocator(&eng::countedAllocation);    // Bullet's allocations count too
    if (std::getenv("BOOSTRUN_ALLOCATION_TRACE")) {
        void* first[1];
        backtrace(first, 1); // loads the unwinder now, not inside the first traced allocation
        eng::setAllocationHook(&traceAllocation);
    }
#if defined(__GLIBC__)
    // glibc raises its threshold for mapping large blocks on their own each time one is freed, up to
    // 32 MB; after start-up's sound synthesis frees its buffers of several megabytes, every block below
    // that size would come from the heap and, once freed, stay resident between smaller ones. A fixed
    // threshold returns them to the system; steady frames allocate nothing this large.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return app::run(*parsed.options);
}
