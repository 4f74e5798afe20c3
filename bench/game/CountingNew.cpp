// Replaces the global operator new of the binary it is linked into so that a benchmark can
// count heap allocations (see CountingNew.h). Relaxed atomics: the count is read between
// frames on the game thread, and a writer thread's allocations are counted as well.
#include "CountingNew.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_Allocations{0};
std::atomic<int> g_TracesLeft{0};
thread_local bool t_Tracing = false;

// Where an allocation came from, written straight to stderr (no allocation on the way).
void Trace() {
    if (g_TracesLeft.load(std::memory_order_relaxed) <= 0 || t_Tracing) return;
    if (g_TracesLeft.fetch_sub(1) <= 0) return;
    t_Tracing = true;
    void* frames[24];
    int n = backtrace(frames, 24);
    static const char k_Head[] = "-- allocation\n";
    (void)!write(2, k_Head, sizeof k_Head - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_Tracing = false;
}

void* Allocate(std::size_t n) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace qmx::bench {
std::size_t AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}
void TraceNextAllocations(int count) {
    static bool s_Primed = [] {
        void* f[2];
        backtrace(f, 2);  // loads the unwinder now, not inside a traced allocation
        return true;
    }();
    (void)s_Primed;
    g_TracesLeft.store(count);
}
}  // namespace qmx::bench

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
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
