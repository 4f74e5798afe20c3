#pragma once
// Writes profile files off the game thread. The game thread hands over the encoded bytes
// (Submit returns at once); a writer thread replaces the file with WriteFileAtomically, so
// every guarantee of that function holds: a reader, or a process killed at any moment, finds
// either the previous complete file or the new one. Writes happen one at a time in the order
// they were submitted, so the file is never older than the last write that completed. Wait
// blocks until everything submitted so far is on the disk.
//
// The game thread never waits for the writer outside Wait: a submission is pushed onto a
// lock-free list and the writer woken through a semaphore, and the counts and the error check
// it reads are atomics. (A lock shared with a low-priority writer thread could hold the game
// thread up for as long as the writer is kept off the core.)
//
// Where threads are not available (the browser build) Submit writes before it returns.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace qmx {

class ProfileWriter {
public:
    ProfileWriter();
    // Writes what was submitted, then stops the thread.
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;

    // The process's writer.
    static ProfileWriter& Get();

    void Submit(const std::string& path, std::vector<uint8_t> bytes);
    // Until every write submitted before the call has finished. False when a write failed
    // since the last TakeErrors (the errors stay for it).
    bool Wait();
    // Writes submitted, completed (failed or not), and succeeded since the writer was made.
    uint64_t SubmittedWrites() const { return m_Submitted.load(); }
    uint64_t CompletedWrites() const { return m_Completed.load(); }
    uint64_t SucceededWrites() const { return m_Succeeded.load(); }
    // The failures of writes since the last call, one reason each (naming the file); the game
    // thread logs them (the writer thread does not touch the log).
    std::vector<std::string> TakeErrors();

private:
    struct Job {
        std::string path;
        std::vector<uint8_t> bytes;
        Job* next = nullptr;
    };
    void Run();
    void WriteOne(const Job& job);

    std::atomic<Job*> m_Inbox{nullptr};  // newest first
    std::counting_semaphore<> m_Signal{0};
    std::atomic<bool> m_Stop{false};
    std::atomic<uint64_t> m_Submitted{0}, m_Completed{0}, m_Succeeded{0};
    std::atomic<uint64_t> m_ErrorCount{0};  // errors waiting in m_Errors
    std::mutex m_Mutex;                     // m_Errors, and Wait's sleep
    std::condition_variable m_Idle;         // a write finished
    std::vector<std::string> m_Errors;
#ifndef __EMSCRIPTEN__
    std::thread m_Thread;
#endif
};

}  // namespace qmx
