#include "board/ReplayOrigin.h"

namespace qmx::board {
namespace {

// Replays before version 3 carry no origin, ticket or build: they read as unranked runs.
template <typename R>
ReplayOrigin Read(const R& r) {
    ReplayOrigin o;
    if constexpr (requires {
                      r.origin;
                      r.ticket;
                      r.build;
                  }) {
        o.byPlayer = r.origin == decltype(r.origin){};
        o.ticket = r.ticket;
        o.build = r.build;
    }
    return o;
}

}  // namespace

ReplayOrigin OriginOf(const Replay& replay) {
    return Read(replay);
}

}  // namespace qmx::board
