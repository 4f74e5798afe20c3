// libFuzzer target for the replay reader, from memory only. Any input must be refused or read
// without a crash or an out-of-bounds read. Whatever is read holds only what a run can: no more
// steps than the longest run kept, timers within their bounds, one second chance at most, a
// known origin, a ticket and build of printable ASCII. It writes back to bytes that read again
// to the same run (header, result, inputs, who played it, ticket and build), and a seal made
// over those bytes reads back as made.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/ReplayCodec.h"

namespace {

bool Printable(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool SameHeader(const qmx::Replay& a, const qmx::Replay& b) {
    return a.contentHash == b.contentHash && a.seed == b.seed && a.character == b.character &&
           a.accessory == b.accessory && a.theme == b.theme && a.rule == b.rule &&
           a.powerup == b.powerup && a.assist == b.assist && a.coached == b.coached &&
           a.carriedSpeed == b.carriedSpeed && a.timeSincePowerup == b.timeSincePowerup &&
           a.timeSinceLastPremium == b.timeSinceLastPremium &&
           a.previousSegment == b.previousSegment && a.origin == b.origin &&
           a.ticket == b.ticket && a.build == b.build;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using qmx::Replay;
    using qmx::ReplayCodec;
    Replay first;
    std::string why;
    if (!ReplayCodec::Decode(data, size, first, why)) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const long secondChances =
        std::count_if(first.events.begin(), first.events.end(), [](const qmx::ReplayEvent& e) {
            return e.action == qmx::RunAction::SecondChance;
        });
    if (first.result.steps > Replay::k_MaxSteps || secondChances > 1 ||
        !(first.timeSincePowerup >= 0.0f && first.timeSincePowerup <= Replay::k_MaxTimeSince) ||
        !(first.timeSinceLastPremium >= 0.0f &&
          first.timeSinceLastPremium <= Replay::k_MaxTimeSince) ||
        first.origin >= qmx::ReplayOrigin::Count || first.ticket.size() > Replay::k_MaxTicket ||
        !Printable(first.ticket) || !Printable(first.build) ||
        first.formatVersion < ReplayCodec::k_OldestVersion ||
        first.formatVersion > ReplayCodec::k_Version)
        std::abort();
    for (const qmx::ReplayEvent& e : first.events)
        if (e.step > first.result.steps) std::abort();

    std::vector<uint8_t> written = ReplayCodec::Encode(first);
    Replay second;
    if (!ReplayCodec::Decode(written, second, why)) std::abort();
    if (second.events != first.events || !(second.result == first.result) ||
        !SameHeader(first, second) || second.ghost.size() != first.ghost.size() ||
        second.formatVersion != ReplayCodec::k_Version)
        std::abort();

    Replay sealed = second;
    const uint64_t runHash = first.digest ^ first.result.stateHash;
    ReplayCodec::SealWith(sealed, runHash);
    Replay back;
    if (!ReplayCodec::Decode(ReplayCodec::Encode(sealed), back, why)) std::abort();
    if (ReplayCodec::Seal(runHash, back.digest) != back.result.stateHash) std::abort();
    return 0;
}
