/*
 * Serves small blocks from free lists, one list for each 64-byte size class and one set of lists
 * for each thread. A freed block holds the link to the next one in its own memory, so the lists
 * need no storage besides their heads. Allocate and Free must work out the same class, which is
 * why Free needs the size first asked for.
 */
#include "platform/core/BlockPool.h"

#include <new>

namespace qmx {
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool k_Pooled = false;
#else
constexpr bool k_Pooled = true;
#endif
// The largest pooled class is 63, which is 4032 bytes.
constexpr std::size_t k_Class = 64, k_Classes = 64;
struct FreeBlock {
    FreeBlock* next;
};
thread_local bool t_PoolClosed = false;  // trivial: still readable after the pool is gone
struct Pool {
    FreeBlock* free[k_Classes] = {};
    ~Pool() {
        t_PoolClosed = true;
        for (FreeBlock*& head : free)
            while (FreeBlock* b = head) {
                head = b->next;
                ::operator delete(b);
            }
    }
};
thread_local Pool t_Pool;
std::size_t ClassOf(std::size_t size) {
    // Rounds up: 65 bytes give (65 + 63) / 64 = 2, a block of 128.
    return (size + k_Class - 1) / k_Class;  // 1.. for any size > 0
}
}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (!k_Pooled || c >= k_Classes || t_PoolClosed) return ::operator new(size);
    if (FreeBlock* b = t_Pool.free[c]) {
        t_Pool.free[c] = b->next;
        return b;
    }
    // Allocates the full class size, so that the block later fits any request of its class.
    return ::operator new(c* k_Class);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t c = ClassOf(size);
    if (!k_Pooled || c >= k_Classes || t_PoolClosed) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_Pool.free[c];
    t_Pool.free[c] = b;
}

}  // namespace qmx
