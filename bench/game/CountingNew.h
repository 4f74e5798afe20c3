#pragma once
// Heap allocations made through operator new since the process started, every thread.
#include <cstddef>

namespace qmx::bench {
std::size_t AllocationCount();
// Writes the call stacks of the next `count` allocations to stderr (0 stops it).
void TraceNextAllocations(int count);
}  // namespace qmx::bench
