#pragma once
// Verification workers: threads that claim queued runs under a lease, play each again in a
// child process (Verifier), renew the lease while it plays, and finish the run with the
// verdict. A run claimed too often (its verifier killed each time) is refused, not retried.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "board/Store.h"
#include "board/Verifier.h"

namespace qmx::board {

class Workers {
public:
    static constexpr int k_MaxAttempts = 3;
    static constexpr int64_t k_LeaseMillis = 30000;

    Workers(Store& store, VerifierSettings settings, std::string name);
    ~Workers();

    void Start(int count);
    void Stop();  // waits for the runs in hand to end

    // One claim and its verification; false when there was nothing to do.
    bool VerifyOne(const std::string& worker);

private:
    void Loop(std::string worker);

    Store& m_Store;
    VerifierSettings m_Settings;
    std::string m_Name;
    std::atomic<bool> m_Stop{false};
    std::vector<std::thread> m_Threads;
};

}  // namespace qmx::board
