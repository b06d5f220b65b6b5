// A count of the heap allocations made through the global operator new, for benchmarks and tests of
// allocation-free frames. The count exists only in an executable that links eng_heap_count, whose one
// source replaces the global operator new; nothing else may call these.
// Tested through the allocation-free tests that read it: tests/app/steady_frames_test.cpp (whole autoplay
// runs, Bullet's allocations too) and tests/platform/physics/steady_state_test.cpp; none checks that an
// allocation made is counted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

// Every allocation since the program started.
std::uint64_t heapAllocations();
// For libraries with their own allocation hooks (Bullet): malloc, counted like operator new.
void* countedAllocation(std::size_t size);

// Called on every counted allocation while set (nullptr: none), to find where a frame allocates.
using AllocationHook = void (*)(std::size_t size);
void setAllocationHook(AllocationHook hook);

} // namespace eng
