#pragma once
// The loadout's side of the world board: which rules are ranked ("Daily run" -> "daily",
// "Weekly run" -> "weekly"; a "Normal" run is ranked on "open" while sharing is on), fetching
// their tickets when the rule is chosen, the rule's line ("Today's track, ABCDEF, for
// everyone" and the board's size, or why it cannot be played now), and the ticket a run
// starts on.
#include <functional>
#include <optional>
#include <string>

#include "missions/RankedRun.h"

namespace qmx {

class WorldRules {
public:
    // "daily" / "weekly" for their rules; empty for every other label.
    static std::string KindOf(const std::string& label);
    // The rule's line as things stand (the ticket's track, a fetch in progress, or why not).
    static std::string Line(const std::string& kind);
    // Asks the board for a ticket of this kind (once at a time); `changed` runs when the
    // answer came (on the game's thread).
    static void Fetch(const std::string& kind, std::function<void()> changed);
    // The ticket a run of this kind starts on, when one is held; it is handed out once.
    static std::optional<RankedTicket> Take(const std::string& kind);
    // Why a run of a ranked rule cannot start now (empty when it can).
    static std::string Refusal(const std::string& kind);
    // A board is there and this device shares.
    static bool Online();
};

}  // namespace qmx
