#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "EngineFixture.h"
#include "platform/core/Routine.h"

namespace qmx::test {
namespace {

class Host : public Component {};

// Never ends by itself. It counts before it waits, so the count is 1 right after the start. A wait
// of 0 still lasts until the next frame, which makes one count a frame.
Routine Counter(int* count, float wait) {
    for (;;) {
        ++*count;
        co_await WaitForSeconds(wait);
    }
}

Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner start");
    co_await NextFrame();
    log->push_back("inner end");
}

Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer start");
    // Outer goes on in the same frame in which Inner ends, not a frame later.
    co_await Inner(log);
    log->push_back("outer end");
}

// Keeps a buffer of N bytes in its frame across `waits` frames, filled with `mark`; says
// whether it came back unchanged.
template <size_t N>
Routine HoldBuffer(unsigned char mark, int waits, bool* intact) {
    unsigned char bytes[N];
    std::fill(std::begin(bytes), std::end(bytes), mark);
    for (int i = 0; i < waits; ++i) co_await NextFrame();
    *intact = std::all_of(std::begin(bytes), std::end(bytes),
                          [mark](unsigned char b) { return b == mark; });
}

TEST_F(EngineTest, RoutineFramesOfEverySizeKeepTheirContentsWhenFramesAreReused) {
    // Waves of routines with frames of neighbouring sizes, middling and large ones (and one past
    // the pooled sizes), ending at different frames, so that later waves run in frames earlier ones
    // left.
    Entity* e = engine->CreateEntity("E");
    auto* h = e->AddComponent<Host>();
    // One allocation per result, so that a bool keeps its address while the vector grows and
    // routines still point at it.
    std::vector<std::unique_ptr<bool>> results;
    auto start = [&](auto make, int waits) {
        // The size after this push marks the buffer: 4 waves of 21 give 1 to 84, all different, so
        // bytes written by another routine show up. A result starts false, so a routine that never
        // ends fails as well.
        results.push_back(std::make_unique<bool>(false));
        h->StartRoutine(
            make(static_cast<unsigned char>(results.size()), waits, results.back().get()));
    };
    for (int wave = 0; wave < 4; ++wave) {
        for (int i = 0; i < 3; ++i) {
            start(HoldBuffer<8>, 1 + i);
            start(HoldBuffer<72>, 3 - i);
            start(HoldBuffer<136>, 2);
            start(HoldBuffer<200>, 1 + i);
            start(HoldBuffer<264>, 3 - i);
            start(HoldBuffer<1000>, 2);
            start(HoldBuffer<6000>, 1 + i);
        }
        // Waits run from 1 to 3 frames, so after 2 some routines have left their memory to the
        // next wave while others still use theirs.
        Frames(2);
    }
    Frames(4);
    EXPECT_EQ(engine->Routines().Count(), 0u);
    for (size_t i = 0; i < results.size(); ++i) EXPECT_TRUE(*results[i]) << "routine " << i;
}

TEST_F(EngineTest, RoutineRunsAtOnceThenAfterItsWait) {
    Entity* e = engine->CreateEntity("E");
    auto* h = e->AddComponent<Host>();
    int count = 0;
    h->StartRoutine(Counter(&count, 0.5f));
    EXPECT_EQ(count, 1);
    Frames(14);
    EXPECT_EQ(count, 1);
    Frames(1);  // 0.5 s
    EXPECT_EQ(count, 2);
}

// A wait, and a destroy put off, last as many frames after hours of play as at the start: a run
// played again in a fresh process ends on the same step as it did in a long session.
TEST_F(EngineTest, WaitsLastTheSameFramesHoweverLongTheAppHasRun) {
    struct Case {
        const char* after;
        int frames;  // of 1/30 s run before the wait begins
    };
    const Case cases[] = {
        {"the start", 0}, {"twenty minutes", 20 * 60 * 30}, {"three hours", 3 * 60 * 60 * 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Time::Reset();
        for (int i = 0; i < c.frames; ++i) Time::Advance(1.0f / 30.0f);
        Entity* e = engine->CreateEntity("E");
        auto* h = e->AddComponent<Host>();
        Entity* doomed = engine->CreateEntity("Doomed");
        const ObjectId doomedId = doomed->Id();
        int count = 0;
        h->StartRoutine(Counter(&count, 2.0f));
        engine->Destroy(doomed, 2.0f);
        int waited = 0, destroyedAfter = -1;
        while (count < 2 && waited < 200) {
            Frames(1);
            ++waited;
            if (destroyedAfter < 0 && !Object::Resolve(doomedId)) destroyedAfter = waited;
        }
        EXPECT_EQ(waited, 60) << "frames a two-second wait took";
        EXPECT_EQ(destroyedAfter, 60) << "frames a destroy two seconds off took";
        engine->DestroyImmediate(e);
    }
}

TEST_F(EngineTest, NestedRoutinesCompleteInOrder) {
    Entity* e = engine->CreateEntity("E");
    auto* h = e->AddComponent<Host>();
    std::vector<std::string> log;
    h->StartRoutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    Frames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(engine->Routines().Count(), 0u);
}

TEST_F(EngineTest, RoutinesStopWithTheirEntity) {
    Entity* e = engine->CreateEntity("E");
    auto* h = e->AddComponent<Host>();
    int count = 0;
    RoutineId id = h->StartRoutine(Counter(&count, 0.0f));
    Frames(2);
    int seen = count;
    e->SetActive(false);
    Frames(3);
    EXPECT_EQ(count, seen);
    EXPECT_FALSE(engine->Routines().IsRunning(id));

    Entity* e2 = engine->CreateEntity("E2");
    auto* h2 = e2->AddComponent<Host>();
    int count2 = 0;
    h2->StartRoutine(Counter(&count2, 0.0f));
    engine->Destroy(e2);  // at the end of the frame: the routine still runs once in it
    Frames(3);
    // One count at the start and one in the frame that ends with the destruction; the two frames
    // after add none.
    EXPECT_EQ(count2, 2);
}

TEST_F(EngineTest, WaitUntilAndOperations) {
    Entity* e = engine->CreateEntity("E");
    auto* h = e->AddComponent<Host>();
    bool flag = false, done = false;
    auto op = std::make_shared<AsyncOperation>();
    // The lambda captures nothing: parameters are copied into the routine, whereas captures would
    // die with the lambda at the end of this statement.
    h->StartRoutine([](bool* flag, bool* done, std::shared_ptr<AsyncOperation> op) -> Routine {
        co_await WaitUntil([flag] { return *flag; });
        co_await WaitFor(op);
        *done = true;
    }(&flag, &done, op));
    Frames(3);
    flag = true;
    Frames(2);
    EXPECT_FALSE(done);
    op->Complete();
    Frames(1);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace qmx::test
