/*
 * Runs the threads that empty the queue of submitted runs. Each one loops over VerifyOne, which
 * claims a run, replays it and hands the verdict to the store. Threads share the store and
 * `m_Stop`; the lease, held under each thread's own name, decides whose verdict counts.
 */
#include "board/Workers.h"

#include <chrono>

#include "board/BoardLog.h"
#include "board/Calendar.h"

namespace qmx::board {

Workers::Workers(Store& store, VerifierSettings settings, std::string name)
    : m_Store(store), m_Settings(std::move(settings)), m_Name(std::move(name)) {}

Workers::~Workers() {
    // Destroying a thread that is still joinable would end the program.
    Stop();
}

void Workers::Start(int count) {
    m_Stop = false;
    for (int i = 0; i < count; ++i)
        m_Threads.emplace_back([this, i] { Loop(m_Name + "-" + std::to_string(i)); });
}

void Workers::Stop() {
    m_Stop = true;
    for (auto& t : m_Threads)
        if (t.joinable()) t.join();
    m_Threads.clear();
}

bool Workers::VerifyOne(const std::string& worker) {
    auto job = m_Store.Claim(worker, NowMillis(), k_LeaseMillis);
    if (!job) return false;
    Verdict verdict;
    // `attempts` includes this claim, so three claims are played and the fourth is refused
    // unplayed.
    if (job->attempts > k_MaxAttempts) {
        verdict.reasonKind = "crash";
        verdict.reason = "the run could not be verified";
    } else {
        bool lost = false;
        verdict = VerifyRun(*job, m_Settings, [&] {
            // Called about once a second against a 30-second lease, so a few late calls do no
            // harm.
            if (!lost && !m_Store.Renew(job->run, worker, NowMillis(), k_LeaseMillis)) lost = true;
        });
        if (lost) {
            BoardLog::Warning("run " + std::to_string(job->run) + ": lease lost while verifying");
            // True although nothing was stored: work was done, so Loop claims again without
            // pausing.
            return true;
        }
    }
    if (m_Store.Finish(job->run, worker, NowMillis(), verdict)) {
        if (verdict.verified)
            BoardLog::Info("run " + std::to_string(job->run) + " verified: score " +
                           std::to_string(verdict.score) + " (" +
                           std::to_string(verdict.verifyMillis) + " ms)");
        else
            BoardLog::Info("run " + std::to_string(job->run) + " refused: " + verdict.reason);
    }
    return true;
}

void Workers::Loop(std::string worker) {
    while (!m_Stop) {
        bool worked = false;
        try {
            worked = VerifyOne(worker);
        } catch (const std::exception& e) {
            BoardLog::Error(std::string("worker: ") + e.what());
        }
        if (!worked)
            for (int i = 0; i < 10 && !m_Stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace qmx::board
