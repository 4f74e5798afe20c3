/*
 * Decides whether a submitted replay may join the queue, without playing it. Admit goes from cheap
 * checks on size, device key and name to decoding, then to the ticket, and then holds the replay
 * against the ticket's claims and the server's rules. The first failure ends it with an HTTP
 * status, a short kind for the counts and a sentence for the player; success gives a NewRun ready
 * for Store::Submit.
 */
#include "board/Door.h"

#include "board/Names.h"
#include "run/ReplayCodec.h"

namespace qmx::board {

int64_t StepLimit(const TicketClaims& t, const DoorRules& rules) {
    // Multiplies before dividing, so part-seconds are kept. A two-hour ticket allows 7200 times
    // k_StepsPerSecond, plus the margin.
    return (t.expires - t.issued) * DoorRules::k_StepsPerSecond / 1000 + rules.endMarginSteps;
}

std::variant<NewRun, Refusal> Admit(const Submission& s, const TicketSigner& signer,
                                    const DoorRules& rules, int64_t now) {
    auto refuse = [](int status, const char* kind, std::string reason) {
        return Refusal{status, kind, std::move(reason)};
    };
    if (s.body.size() > DoorRules::k_MaxBody)
        return refuse(413, "too_large", "a replay is at most 64 KiB");
    if (!IsDeviceKey(s.deviceKey))
        return refuse(400, "device", "X-Qmx-Device must be 32 lowercase hex characters");
    if (!IsName(s.name)) return refuse(400, "name", "a name is 1 to 16 printable characters");

    Replay replay;
    std::string why;
    if (!ReplayCodec::Decode(reinterpret_cast<const uint8_t*>(s.body.data()), s.body.size(), replay,
                             why))
        return refuse(400, "not_replay", "not a replay: " + why);
    if (replay.ticket.empty()) return refuse(403, "no_ticket", "the run has no ticket");

    TicketClaims ticket;
    // The claims in ticket are used only after Ok; the checks below rely on them being signed.
    // Malformed and badly signed tickets get the same answer.
    switch (signer.Verify(replay.ticket, s.deviceKey, now, ticket)) {
        case TicketCheck::Ok:
            break;
        case TicketCheck::Malformed:
        case TicketCheck::BadSignature:
            return refuse(403, "signature", "the ticket's signature does not hold");
        case TicketCheck::OtherDevice:
            return refuse(403, "other_device", "the ticket was given to another device");
        case TicketCheck::Expired:
            return refuse(403, "expired", "the ticket has expired");
    }
    if (replay.seed != ticket.seed)
        return refuse(403, "seed", "the run was not played on its ticket's track");
    if (replay.origin != ReplayOrigin::Player && !rules.allowScripted)
        return refuse(403, "scripted", "the run was played by the bot or a script");
    // Assist caps the run's speed: such a run is easier than the others on its board. (Tests
    // let the bot play with it, so that its runs last.)
    if (replay.assist && !rules.allowScripted)
        return refuse(403, "assist", "runs with Assist on are not ranked");
    if (replay.build != rules.build)
        return refuse(409, "build", "the run was made by a game build this board does not run");
    if (replay.contentHash != rules.contentHash)
        return refuse(409, "content", "the run was made with content this board does not run");
    // The same limit goes into NewRun as stepLimit, so the check here and the stored value cannot
    // drift apart.
    const int64_t limit = StepLimit(ticket, rules);
    if (replay.result.steps > limit)
        return refuse(403, "too_long", "the run is longer than its ticket's life");
    if (!rules.allowScripted) {
        // Play time in milliseconds at normal speed, reduced by a share and a fixed slack. With a
        // tolerance of 0.1 and a slack of 5000, ten minutes of steps need at least 535000 ms since
        // the ticket was issued. Scripted runs may go faster than real time, so they skip this.
        const double takes = replay.result.steps * 1000.0 / DoorRules::k_StepsPerSecond;
        const double least = takes * (1.0 - rules.fastTolerance) - rules.fastSlackMillis;
        if (static_cast<double>(now - ticket.issued) < least)
            return refuse(403, "too_fast", "sent sooner than its steps take to play");
    }

    NewRun run;
    run.device = DeviceHash(std::string(s.deviceKey));
    run.name = std::string(s.name);
    run.board = ticket.board;
    run.nonce = ticket.nonce;
    run.ticketIssued = ticket.issued;
    run.ticketExpires = ticket.expires;
    run.submitted = now;
    run.stepLimit = limit;
    // Score, distance, steps and state hash are what the replay claims; nothing here has played it
    // to confirm them.
    run.score = replay.result.score;
    run.distance = replay.result.distance;
    run.fruit = replay.result.fruit;
    run.premium = replay.result.premium;
    run.stateHash = replay.result.stateHash;
    run.steps = replay.result.steps;
    // Keeps the body byte for byte as received, not encoded anew from the decoded replay.
    run.replay.assign(s.body.begin(), s.body.end());
    return run;
}

}  // namespace qmx::board
