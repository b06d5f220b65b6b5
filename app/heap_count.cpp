// The game's own count of heap allocations, for --bench to report per frame: the global operator
// new, counted and passed on to malloc. Linked into the game's executable only; the tests have
// their own counter.
#include "app/run.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// The constructor is constexpr, so the counter holds zero before the first dynamic initialiser
// allocates. Relaxed order is enough because only the total matters and nothing else is published
// through it.
std::atomic<std::uint64_t> g_allocations{0};

// Counts the request before malloc answers, so a failed one counts too. malloc(0) may return null,
// which the throwing operators would take for exhausted memory, hence one byte for an empty
// request.
void* counted(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAligned(std::size_t size, std::align_val_t align) {
    const auto a = static_cast<std::size_t>(align);
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 40
    // bytes at alignment 32 give (40 + 31) / 32 * 32 = 64.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

std::uint64_t allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

// Installed before main() runs, so the bench finds it whatever the order of start-up.
const bool g_installed = (app::setHeapAllocationCounter(&allocations), true);

} // namespace

// The throwing forms turn a null from the helpers into bad_alloc, while the nothrow forms hand the
// null back to the caller.
void* operator new(std::size_t size) {
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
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
// Memory from malloc and from aligned_alloc both goes back through free, so every form of delete
// ends there and ignores size and alignment. The counter stays as it is: it counts allocations
// made, not blocks alive.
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
