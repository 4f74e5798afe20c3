#include <gtest/gtest.h>

#include <thread>

#include "EngineFixture.h"
#include "platform/core/BlockPool.h"

namespace qmx::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool k_Pooled = false;  // every block goes to the heap, so that misuse is caught
#else
constexpr bool k_Pooled = true;
#endif

// A freed block comes back for the next request of its size class, last freed first, and
// never for another class; the largest blocks are the heap's alone.
TEST(BlockPoolTest, AFreedBlockIsHandedOutAgainForItsSizeClassOnly) {
    if (!k_Pooled) GTEST_SKIP() << "the pool is off under the address sanitizer";
    void* a = BlockPool::Allocate(100);
    void* b = BlockPool::Allocate(120);  // the same class of 128 bytes
    BlockPool::Free(a, 100);
    BlockPool::Free(b, 120);
    void* c = BlockPool::Allocate(300);  // another class: not one of those
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(BlockPool::Allocate(65), b);
    EXPECT_EQ(BlockPool::Allocate(128), a);
    BlockPool::Free(a, 128);
    BlockPool::Free(b, 65);
    BlockPool::Free(c, 300);
    void* big = BlockPool::Allocate(8192);
    BlockPool::Free(big, 8192);
    // Another thread has its own pool: it never gets this thread's blocks.
    void* mine = BlockPool::Allocate(200);
    BlockPool::Free(mine, 200);
    void* theirs = nullptr;
    std::thread([&] {
        theirs = BlockPool::Allocate(200);
        BlockPool::Free(theirs, 200);
    }).join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(BlockPool::Allocate(200), mine);
    BlockPool::Free(mine, 200);
}

// Entities and components live in pooled blocks: one destroyed leaves its memory for the next
// made, which starts as new (its own id; a reference to the old one reads as none).
TEST_F(EngineTest, ADestroyedEntitysMemoryServesTheNextOneWhichIsNew) {
    if (!k_Pooled) GTEST_SKIP() << "the pool is off under the address sanitizer";
    Entity* old = scene->CreateEntity("Old");
    Ref<Entity> ref(old);
    void* where = old;
    engine->DestroyImmediate(old);
    Entity* next = scene->CreateEntity("Next");
    EXPECT_EQ(static_cast<void*>(next), where);
    EXPECT_FALSE(ref);
    EXPECT_EQ(next->name, "Next");
    EXPECT_TRUE(next->Components().empty());
    EXPECT_TRUE(next->ActiveSelf());
}

}  // namespace
}  // namespace qmx::test
