#pragma once
// Heap allocations made through operator new by the threads that asked to be counted.
#include <cstddef>

namespace qmx::bench {
void CountThisThread();
std::size_t AllocationCount();
// Keeps the call stacks of the allocations from BeginTrace on (the first 1024); EndTrace stops
// and, when asked, writes them to stderr.
void BeginTrace();
void EndTrace(bool print);
}  // namespace qmx::bench
