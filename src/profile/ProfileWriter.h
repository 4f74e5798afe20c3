#pragma once
// Writes profile files off the game thread. The game thread hands over the encoded bytes
// (Submit returns at once); a writer thread replaces the file with WriteFileAtomically, so
// every guarantee of that function holds: a reader, or a process killed at any moment, finds
// either the previous complete file or the new one. Writes happen one at a time in the order
// they were submitted, so the file is never older than the last write that completed. Wait
// blocks until everything submitted so far is on the disk.
//
// Where threads are not available (the browser build) Submit writes before it returns.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qmx {

class ProfileWriter {
public:
    ProfileWriter();
    // Waits for the submitted writes, then stops the thread.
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
    uint64_t SubmittedWrites() const;
    uint64_t CompletedWrites() const;
    uint64_t SucceededWrites() const;
    // The failures of writes since the last call, one reason each (naming the file); the game
    // thread logs them (the writer thread does not touch the log).
    std::vector<std::string> TakeErrors();

private:
    struct Job {
        std::string path;
        std::vector<uint8_t> bytes;
    };
    void Run();
    void WriteOne(const Job& job);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;  // a job arrived, or stop
    std::condition_variable m_Idle;  // a job finished
    std::deque<Job> m_Queue;
    std::vector<std::string> m_Errors;
    bool m_Busy = false;
    bool m_Stop = false;
    uint64_t m_Submitted = 0;
    uint64_t m_Completed = 0;
    uint64_t m_Succeeded = 0;
#ifndef __EMSCRIPTEN__
    std::thread m_Thread;
#endif
};

}  // namespace qmx
