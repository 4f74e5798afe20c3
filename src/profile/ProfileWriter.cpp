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
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
#endif
}

ProfileWriter& ProfileWriter::Get() {
    static ProfileWriter writer;
    return writer;
}

void ProfileWriter::Submit(const std::string& path, std::vector<uint8_t> bytes) {
#ifdef __EMSCRIPTEN__
    ++m_Submitted;
    WriteOne(Job{path, std::move(bytes)});
#else
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Submitted;
        m_Queue.push_back(Job{path, std::move(bytes)});
    }
    m_Wake.notify_one();
#endif
}

bool ProfileWriter::Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Queue.empty() && !m_Busy; });
    return m_Errors.empty();
}

uint64_t ProfileWriter::SubmittedWrites() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Submitted;
}

uint64_t ProfileWriter::CompletedWrites() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Completed;
}

uint64_t ProfileWriter::SucceededWrites() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Succeeded;
}

std::vector<std::string> ProfileWriter::TakeErrors() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> out;
    out.swap(m_Errors);
    return out;
}

void ProfileWriter::WriteOne(const Job& job) {
    std::string error;
    bool ok = WriteFileAtomically(job.path, job.bytes, error);
#ifndef __EMSCRIPTEN__
    std::lock_guard<std::mutex> lock(m_Mutex);
#endif
    if (ok)
        ++m_Succeeded;
    else
        m_Errors.push_back(error);
    ++m_Completed;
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
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
        if (m_Queue.empty()) return;  // stopping, and nothing left to write
        Job job = std::move(m_Queue.front());
        m_Queue.pop_front();
        m_Busy = true;
        lock.unlock();
        WriteOne(job);  // takes the lock to record the result
        lock.lock();
        m_Busy = false;
        m_Idle.notify_all();
    }
}

}  // namespace qmx
