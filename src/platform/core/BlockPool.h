#pragma once
// Freed blocks kept by size class (multiples of 64 bytes up to 4 KB) and handed out again, one
// pool per thread (the game thread in practice): what the engine makes and destroys all run
// long (entities, components and their lists, routine frames) reuses memory instead of asking the
// heap each time. Larger blocks go to the heap each time. What a pool holds stays with it, bounded
// by the most blocks of each class alive at once, and is given back when its thread ends; blocks
// freed after that go straight to the heap. Under the address sanitizer every block goes to the
// heap, so that a use after free is still caught.
#include <cstddef>

namespace qmx {

class BlockPool {
public:
    static void* Allocate(std::size_t size);
    // `size` as given to Allocate.
    static void Free(void* block, std::size_t size) noexcept;
};

// A standard allocator over the pool, for the small lists every entity has.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace qmx
