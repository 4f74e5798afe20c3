#pragma once
// Plays a queued run again with the game's own binary, headless, in a child process that can
// neither stall nor exhaust the server: CPU time and address space are capped (setrlimit), a
// wall clock kills it, and it may play no more steps than the run claims (itself bounded by
// its ticket's life). The figures come from the child's report and are compared here.
#include <cstdint>
#include <functional>
#include <string>

#include "board/Store.h"

namespace qmx::board {

struct VerifierSettings {
    std::string game;        // the qmx binary
    std::string contentDir;  // empty: the binary's own data/ beside it
    std::string workDir;     // scratch folders for the children, inside the data folder
    // Budget: a base for starting up, and CPU time per step far below what a run needs.
    double baseCpuSeconds = 20.0;
    double cpuSecondsPerStep = 1.0 / 300.0;
    uint64_t memoryBytes = 3ull << 30;
    // Frames beyond the run's steps: the loadout before it and the start of its countdown.
    int64_t startFrames = 900;
};

// `alive` is called about once a second while the child plays (the worker renews its lease).
Verdict VerifyRun(const Job& job, const VerifierSettings& settings,
                  const std::function<void()>& alive);

// What a verification would compare: the claim against the re-simulated figures. Empty when
// they agree; else the reason and its kind (the first figure that differs).
struct Difference {
    std::string reason, kind;
};
Difference Compare(const Job& claimed, int32_t score, double distance, int32_t fruit,
                   int32_t premium, uint64_t stateHash, uint32_t steps);

}  // namespace qmx::board
