#pragma once
// Timed routines: C++20 coroutines that run a little each frame.
//
//   Routine Blink(Entity* e) {
//       for (int i = 0; i < 10; ++i) {
//           co_await WaitForSeconds(0.1f);
//           if (!self) co_return;   // re-check what you hold after each wait
//       }
//   }
//   component->StartRoutine(Blink(...));
//
// A routine runs at once until its first wait, then resumes after the Update phase of the
// frame in which its wait is over. It stops when its owner's entity is deactivated or
// destroyed, or when StopRoutine is called. `co_await` on another Routine runs that one to
// completion first (as a nested step of the same routine).
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"

namespace qmx {

class AsyncOperation;

// What the innermost frame of a routine waits for.
struct RoutineWait {
    enum class Kind { None, Frame, Seconds, RealSeconds, Predicate, Operation, Child };
    Kind kind = Kind::None;
    int frame = 0;       // Frame: resume on a frame after this one
    double until = 0.0;  // Seconds (scaled game time) / RealSeconds (unscaled time)
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        coro::coroutine_handle<promise_type> child;   // awaited nested routine
        coro::coroutine_handle<promise_type> parent;  // who awaits this one
        bool failed = false;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a pool of freed frames (by size class), so that a routine started
        // mid-game (a flash, a blink) does not ask the heap each time.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = m_Handle;
        m_Handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(m_Handle); }

    // co_await on a Routine: run it as a nested step.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    void await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    Handle m_Handle;
};

// --- awaitables
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const;
};
struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const;
};
struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};
struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
};
struct WaitWhile : WaitBase {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h);
};
// co_await WaitFor(operation): until the engine operation reports done.
struct WaitFor : WaitBase {
    explicit WaitFor(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const;
    void await_suspend(Routine::Handle h);
};

// Identifies a started routine; 0 is none.
using RoutineId = uint64_t;

// Runs the routines of every component. One per engine.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    // Takes the routine, runs it to its first wait. Returns 0 when it finished at once.
    RoutineId Start(ObjectId owner, Routine routine);
    void Stop(RoutineId id);
    void StopAllOwnedBy(ObjectId owner);
    // Called once per frame after Update: resumes routines whose wait is over.
    void ResumeReady();
    void Clear();
    size_t Count() const { return m_Routines.size(); }
    bool IsRunning(RoutineId id) const;

    // Whether the owner may still run routines (alive and active); set by the engine.
    std::function<bool(ObjectId)> ownerAlive;

private:
    struct Entry {
        RoutineId id;
        ObjectId owner;
        Routine::Handle root;
        bool stopped = false;
    };
    // Steps one routine as far as it can go this frame. Returns false when it is finished.
    bool Step(size_t index, bool first);
    static void DestroyChain(Routine::Handle root);

    std::vector<Entry> m_Routines;
    RoutineId m_NextId = 1;
    bool m_Resuming = false;
};

}  // namespace qmx
