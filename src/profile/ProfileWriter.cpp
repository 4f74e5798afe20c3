#include "profile/ProfileWriter.h"

#include <algorithm>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "profile/ProfileFiles.h"

namespace qmx {

ProfileWriter::ProfileWriter() {
#ifndef __EMSCRIPTEN__
    m_Thread = std::thread([this] { Run(); });
#endif
}

ProfileWriter::~ProfileWriter() {
#ifndef __EMSCRIPTEN__
    m_Stop.store(true);
    m_Signal.release();
    if (m_Thread.joinable()) m_Thread.join();
#endif
}

ProfileWriter& ProfileWriter::Get() {
    static ProfileWriter writer;
    return writer;
}

void ProfileWriter::Submit(const std::string& path, std::vector<uint8_t> bytes) {
    auto* job = new Job{path, std::move(bytes)};
    m_Submitted.fetch_add(1);
#ifdef __EMSCRIPTEN__
    WriteOne(*job);
    delete job;
#else
    job->next = m_Inbox.load(std::memory_order_relaxed);
    while (!m_Inbox.compare_exchange_weak(job->next, job, std::memory_order_release,
                                          std::memory_order_relaxed)) {
    }
    m_Signal.release();
#endif
}

bool ProfileWriter::Wait() {
    const uint64_t target = m_Submitted.load();
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this, target] { return m_Completed.load() >= target; });
    return m_Errors.empty();
}

std::vector<std::string> ProfileWriter::TakeErrors() {
    std::vector<std::string> out;
    if (m_ErrorCount.load() == 0) return out;  // the usual case: no lock taken
    std::lock_guard<std::mutex> lock(m_Mutex);
    out.swap(m_Errors);
    m_ErrorCount.store(0);
    return out;
}

void ProfileWriter::WriteOne(const Job& job) {
    std::string error;
    bool ok = WriteFileAtomically(job.path, job.bytes, error);
    {
#ifndef __EMSCRIPTEN__
        std::lock_guard<std::mutex> lock(m_Mutex);
#endif
        if (ok) {
            m_Succeeded.fetch_add(1);
        } else {
            m_Errors.push_back(error);
            m_ErrorCount.fetch_add(1);
        }
        m_Completed.fetch_add(1);
    }
#ifndef __EMSCRIPTEN__
    m_Idle.notify_all();
#endif
}

void ProfileWriter::Run() {
#if defined(__linux__)
    // A save must never take the game's core from it: as a batch thread at a low priority the
    // writer does not preempt the game thread when it wakes, and gets the core when the game
    // waits (on one core) or another core (the usual case).
    sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    for (;;) {
        m_Signal.acquire();
        Job* newestFirst = m_Inbox.exchange(nullptr, std::memory_order_acquire);
        if (!newestFirst) {
            if (m_Stop.load()) return;  // stopping, and nothing left to write
            continue;
        }
        // Oldest first: the order of submission.
        Job* oldestFirst = nullptr;
        while (newestFirst) {
            Job* next = newestFirst->next;
            newestFirst->next = oldestFirst;
            oldestFirst = newestFirst;
            newestFirst = next;
        }
        while (oldestFirst) {
            Job* next = oldestFirst->next;
            WriteOne(*oldestFirst);
            delete oldestFirst;
            oldestFirst = next;
        }
    }
}

}  // namespace qmx
