/*
 * Runs coroutines in small steps. A co_await records in the promise what the frame waits for, and
 * the scheduler later compares that record with the clocks, a predicate or an operation. Start
 * runs a routine to its first wait; ResumeReady then steps the waiting ones and sweeps the ended
 * ones. The scheduler owns root frames, while nested frames belong to the parent that awaits them.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace qmx {

// Frames come from the engine's pool of freed blocks: a routine started every few frames does
// not ask the heap (see BlockPool).
void* Routine::promise_type::operator new(std::size_t size) {
    return BlockPool::Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    BlockPool::Free(frame, size);
}

// The exception goes no further than the log: the routine reaches its final suspend point and
// counts as done. If it was nested, its parent then resumes as usual.
void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = other.m_Handle;
        other.m_Handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();
}

// Links the frames both ways: child leads Step down to the innermost frame, parent leads back up
// when that one ends. Nothing is resumed here; Step sees the Child kind and starts the nested
// frame in the same call.
void Routine::await_suspend(Handle awaiting) {
    awaiting.promise().child = m_Handle;
    awaiting.promise().wait.kind = RoutineWait::Kind::Child;
    m_Handle.promise().parent = awaiting;
    m_Handle.promise().wait.kind = RoutineWait::Kind::None;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait.kind = RoutineWait::Kind::Seconds;
    // The deadline is fixed at suspension: at game time 10.0, a wait of 0.5 ends on the first pass
    // where the time is at least 10.5.
    h.promise().wait.until = Time::preciseTime + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().wait.kind = RoutineWait::Kind::RealSeconds;
    h.promise().wait.until = Time::preciseUnscaledTime + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait.kind = RoutineWait::Kind::Frame;
    // A routine suspended in frame 41 is held until frameCount reaches 42, even if ResumeReady
    // still runs during 41.
    h.promise().wait.frame = Time::frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().wait.kind = RoutineWait::Kind::Predicate;
    h.promise().wait.predicate = std::move(predicate);
}

void WaitWhile::await_suspend(Routine::Handle h) {
    h.promise().wait.kind = RoutineWait::Kind::Predicate;
    // Negated so that the Predicate kind, which waits for true, serves both awaitables.
    h.promise().wait.predicate = [p = std::move(predicate)] { return !p(); };
}

bool WaitFor::await_ready() const {
    return !operation || operation->isDone;
}

void WaitFor::await_suspend(Routine::Handle h) {
    h.promise().wait.kind = RoutineWait::Kind::Operation;
    h.promise().wait.operation = std::move(operation);
}

namespace {

bool IsReady(const RoutineWait& w) {
    switch (w.kind) {
        case RoutineWait::Kind::None:
            return true;
        case RoutineWait::Kind::Frame:
            return Time::frameCount > w.frame;
        case RoutineWait::Kind::Seconds:
            return Time::preciseTime >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return Time::preciseUnscaledTime >= w.until;
        case RoutineWait::Kind::Predicate:
            return !w.predicate || w.predicate();
        case RoutineWait::Kind::Operation:
            return !w.operation || w.operation->isDone;
        case RoutineWait::Kind::Child:
            return false;
    }
    return true;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::DestroyChain(Routine::Handle root) {
    // Nested frames are owned by their awaiting parent's temporaries: destroying the root
    // destroys the chain.
    if (root) root.destroy();
}

RoutineId RoutineScheduler::Start(ObjectId owner, Routine routine) {
    if (!routine.Valid()) return 0;
    Entry e{m_NextId++, owner, routine.Release()};
    m_Routines.push_back(e);
    size_t index = m_Routines.size() - 1;
    RoutineId id = e.id;
    // Passing true skips the readiness check. Step still asks ownerAlive first, so a routine whose
    // owner may not run is destroyed without running.
    if (!Step(index, true)) {
        // Finished (or stopped) without waiting: drop it now.
        for (size_t i = 0; i < m_Routines.size(); ++i)
            if (m_Routines[i].id == id) {
                DestroyChain(m_Routines[i].root);
                m_Routines.erase(m_Routines.begin() + static_cast<long>(i));
                break;
            }
        return 0;
    }
    return id;
}

// Loops while control passes between nested frames, so entering or leaving a child costs no extra
// frame. The entry is taken by index because resumed code may grow m_Routines and move its
// elements.
bool RoutineScheduler::Step(size_t index, bool first) {
    for (;;) {
        Entry& e = m_Routines[index];
        if (e.stopped) return false;
        if (ownerAlive && !ownerAlive(e.owner)) return false;
        Routine::Handle h = e.root;
        while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
        RoutineWait& w = h.promise().wait;
        if (!first && !IsReady(w)) return true;
        first = false;
        // Cleared before resuming, because the next co_await fills these same fields; clearing
        // afterwards would wipe the new wait.
        w.kind = RoutineWait::Kind::None;
        w.predicate = nullptr;
        w.operation.reset();
        h.resume();
        // The resumed code may have started routines: re-read the entry.
        Entry& after = m_Routines[index];
        if (after.stopped) return false;
        if (h.done()) {
            if (h == after.root) return false;
            Routine::Handle parent = h.promise().parent;
            // The finished child's frame belongs to a temporary in the parent and dies once the
            // parent goes on, so the link must be dropped first.
            parent.promise().child = {};
            parent.promise().wait.kind = RoutineWait::Kind::None;
            first = true;  // the parent goes on at once
            continue;
        }
        if (h.promise().wait.kind == RoutineWait::Kind::Child) {
            first = true;  // a nested routine starts at once
            continue;
        }
        return true;
    }
}

void RoutineScheduler::ResumeReady() {
    // Routines started during this pass land past count and are left for the next one, having
    // already run to their first wait in Start.
    size_t count = m_Routines.size();
    for (size_t i = 0; i < count && i < m_Routines.size(); ++i) {
        if (!Step(i, false)) m_Routines[i].stopped = true;
    }
    // Sweep finished and stopped routines.
    size_t out = 0;
    for (size_t i = 0; i < m_Routines.size(); ++i) {
        if (m_Routines[i].stopped) {
            DestroyChain(m_Routines[i].root);
        } else {
            m_Routines[out++] = m_Routines[i];
        }
    }
    m_Routines.resize(out);
}

// Marks without destroying: a routine may stop itself, and destroying a coroutine that is not
// suspended is undefined. The sweep in ResumeReady frees the frame.
void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : m_Routines)
        if (e.id == id) e.stopped = true;
}

void RoutineScheduler::StopAllOwnedBy(ObjectId owner) {
    for (Entry& e : m_Routines)
        if (e.owner == owner) e.stopped = true;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (const Entry& e : m_Routines)
        if (e.id == id) return !e.stopped;
    return false;
}

void RoutineScheduler::Clear() {
    // Moved out first, so that destructors in the dying frames that call back into the scheduler
    // find an empty list, not the one being walked.
    auto routines = std::move(m_Routines);
    m_Routines.clear();
    for (Entry& e : routines) DestroyChain(e.root);
}

}  // namespace qmx
