// Counts heap allocations made while a counter is alive, for tests of allocation-free hot paths.
// A test executable that uses it lists allocation_counter.cpp among its sources and links
// eng_heap_count, which replaces the global operator new (and lets Bullet's allocations be counted too).
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

// For libraries with their own allocation hooks (Bullet): malloc, counted like operator new.
void* countedAllocation(std::size_t size);

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long count() const;

private:
    std::uint64_t m_start;
};

} // namespace test
