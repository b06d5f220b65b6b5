/*
 * Remembers the running allocation total at construction; count() subtracts it from the current
 * total, so it can be read repeatedly.
 */
#include "support/allocation_counter.h"

#include "platform/engine/heap_count.h"

namespace test {

AllocationCounter::AllocationCounter() : m_start(eng::heapAllocations()) {}

AllocationCounter::~AllocationCounter() = default;

long AllocationCounter::count() const {
    return static_cast<long>(eng::heapAllocations() - m_start);
}

void* countedAllocation(std::size_t size) {
    return eng::countedAllocation(size);
}

} // namespace test
