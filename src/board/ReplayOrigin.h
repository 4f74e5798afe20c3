#pragma once
// What a submitted replay says of where it came from: who played it (the player, scripted
// input or the bot), the ticket it carries, the build that recorded it.
#include <string>

#include "run/Replay.h"

namespace qmx::board {

struct ReplayOrigin {
    bool byPlayer = false;  // no script and no bot touched the run
    std::string ticket;     // empty: an unranked run
    std::string build;
};

ReplayOrigin OriginOf(const Replay& replay);

}  // namespace qmx::board
