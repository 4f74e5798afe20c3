#pragma once
// The checks a submission meets before anything of it is stored: its size, the device key and
// name, that it is a replay, its ticket (signature, device, time), that its seed is the
// ticket's, who played it, the build and content it was made with, and whether the time since
// the ticket was long enough to play its steps. A refused submission leaves only its count.
// (A ticket used before is the store's to say: it is the one check that needs the database.)
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "board/Store.h"
#include "board/Ticket.h"

namespace qmx::board {

struct DoorRules {
    static constexpr size_t k_MaxBody = 64 * 1024;
    static constexpr int k_StepsPerSecond = 30;

    bool allowScripted = false;  // tests: scripted and bot runs, and faster than real time
    uint64_t contentHash = 0;    // the content the verifier runs
    std::string build;           // the game build the verifier runs
    // A run's steps take steps/30 s; a submission may come this much sooner (clocks, rounding).
    double fastTolerance = 0.02;
    int64_t fastSlackMillis = 2000;
    // Steps a run may take beyond its ticket's life: the countdown and the death sequence.
    int64_t endMarginSteps = 3600;
};

struct Submission {
    std::string_view deviceKey;
    std::string_view name;  // as the HTTP library hands it over: already percent-decoded
    std::string_view body;
};

struct Refusal {
    int status = 400;
    std::string kind;    // short and fixed, for counting
    std::string reason;  // plain words for the player
};

std::variant<NewRun, Refusal> Admit(const Submission& s, const TicketSigner& signer,
                                    const DoorRules& rules, int64_t now);

// The most steps a run under this ticket can have taken.
int64_t StepLimit(const TicketClaims& ticket, const DoorRules& rules);

}  // namespace qmx::board
