#pragma once
// A run for the world board: played on the track of a ticket the board gave (today's, this
// week's, or a fresh one for an ordinary run), credited and shown in the results as a plain
// run is, then sent to be ranked. The rule chosen on the loadout names only the kind; the
// ticket is bound when the run starts, so that a replay of such a run keeps its own seed.
#include <cstdint>
#include <string>

#include "missions/Modifier.h"

namespace qmx {

struct RankedTicket {
    std::string kind;    // "daily", "weekly", "open"
    std::string ticket;  // the board's opaque string; empty: not bound (an unranked run)
    std::string board;   // "daily-2027-01-03", ...
    int32_t seed = -1;
};

class RankedRun : public Modifier {
public:
    explicit RankedRun(std::string kind) { m_Ticket.kind = std::move(kind); }
    explicit RankedRun(RankedTicket ticket) : m_Ticket(std::move(ticket)) {}
    const RankedTicket& ticket() const { return m_Ticket; }
    bool bound() const { return !m_Ticket.ticket.empty(); }
    void OnRunStart(RunSession& run) override {
        if (bound()) run.SetTrackSeed(m_Ticket.seed);
    }

private:
    RankedTicket m_Ticket;
};

}  // namespace qmx
