// Replaces the global operator new of the binary it is linked into so that a benchmark can
// count heap allocations (see CountingNew.h). Relaxed atomics: the count is read between
// frames on the game thread; other threads (the profile writer) are not counted.
#include "CountingNew.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_Allocations{0};
// Only the game thread's allocations count: a frame's figure is what the frame allocated.
thread_local bool t_Counted = false;
// Call stacks of the allocations since BeginTrace, kept until EndTrace decides to print them.
constexpr int k_TraceDepth = 24, k_TraceSlots = 1024;
void* g_Stacks[k_TraceSlots][k_TraceDepth];
int g_StackDepth[k_TraceSlots];
std::atomic<int> g_Stored{0};
std::atomic<bool> g_Tracing{false};
thread_local bool t_InTrace = false;

void Trace() {
    if (!g_Tracing.load(std::memory_order_relaxed) || t_InTrace) return;
    int slot = g_Stored.fetch_add(1);
    if (slot >= k_TraceSlots) return;
    t_InTrace = true;
    g_StackDepth[slot] = backtrace(g_Stacks[slot], k_TraceDepth);
    t_InTrace = false;
}

void Count() {
    if (!t_Counted) return;
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
}

void* Allocate(std::size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
    Count();
    std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace qmx::bench {
void CountThisThread() {
    t_Counted = true;
}
std::size_t AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}
void BeginTrace() {
    static bool s_Primed = [] {
        void* f[2];
        backtrace(f, 2);  // loads the unwinder now, not inside a traced allocation
        return true;
    }();
    (void)s_Primed;
    g_Stored.store(0);
    g_Tracing.store(true);
}

void EndTrace(bool print) {
    g_Tracing.store(false);
    if (!print) return;
    int n = std::min(g_Stored.load(), k_TraceSlots);
    for (int i = 0; i < n; ++i) {
        static const char k_Head[] = "-- allocation\n";
        (void)!write(2, k_Head, sizeof k_Head - 1);
        backtrace_symbols_fd(g_Stacks[i], g_StackDepth[i], 2);
    }
}
}  // namespace qmx::bench

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    Count();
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
