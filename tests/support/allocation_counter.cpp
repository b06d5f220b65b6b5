#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> g_counters{0};
std::atomic<long> g_allocations{0};

void* countedMalloc(std::size_t size) {
    if (g_counters.load(std::memory_order_relaxed) > 0)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* p = countedMalloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = countedMalloc(size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace test {

// Counting starts from zero for the first counter alive.
AllocationCounter::AllocationCounter() {
    if (g_counters.fetch_add(1) == 0)
        g_allocations = 0;
}

AllocationCounter::~AllocationCounter() {
    g_counters.fetch_sub(1);
}

long AllocationCounter::count() const {
    return g_allocations.load();
}

void* countedAllocation(std::size_t size) {
    return countedMalloc(size);
}

} // namespace test
