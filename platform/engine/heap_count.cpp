/*
 * Replaces the program's global operator new and delete with versions built on malloc,
 * aligned_alloc and free that count requests. The new forms go through countedMalloc or
 * countedAligned, which call observe before asking for memory, so a request that then fails is
 * counted too. The delete forms only free, so the count never goes down.
 */
#include "platform/engine/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations made by static constructors before main are counted as
// well. Relaxed order is enough because no other data is published through the number.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<eng::AllocationHook> g_hook{nullptr};
// Per thread, so a hook running on one thread does not hide allocations made by another.
thread_local bool t_inHook = false;

void observe(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // The hook may allocate itself (a stack trace's first use does); those are not reported again.
    if (eng::AllocationHook hook = g_hook.load(std::memory_order_relaxed); hook && !t_inHook) {
        t_inHook = true;
        hook(size);
        t_inHook = false;
    }
}

void* countedMalloc(std::size_t size) {
    observe(size);
    // malloc(0) may return null, which the callers would take for a failed allocation, so an empty
    // request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAligned(std::size_t size, std::align_val_t align) {
    const auto a = static_cast<std::size_t>(align);
    observe(size);
    // For example 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc(a, (size + a - 1) / a * a); // a whole number of alignments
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
// The nothrow and aligned forms too: a library (Mesa's LLVM, for one) that allocates with one of them
// must free into the same heap, or the sanitizers see a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedMalloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedMalloc(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = countedAligned(size, align))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = countedAligned(size, align))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return countedAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return countedAligned(size, align);
}
// Every delete form ends in std::free, which releases memory from both malloc and aligned_alloc.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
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

namespace eng {

std::uint64_t heapAllocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

// Returns null on failure instead of throwing; the block is released with std::free.
void* countedAllocation(std::size_t size) {
    return countedMalloc(size);
}

// A thread that has already loaded the old hook may still call it after this returns.
void setAllocationHook(AllocationHook hook) {
    g_hook.store(hook, std::memory_order_relaxed);
}

} // namespace eng
