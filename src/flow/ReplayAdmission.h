#pragma once
// Whether a replay read whole can be played by this game: its character, accessory, theme, run
// rule and reserve power-up are ones the catalogs hold, and what the track carried over from
// the run before is what a track can carry. Checked before anything is played (a file that
// names what the game does not have would otherwise play as something else: an unknown rule as
// the plain run, a segment past the theme's as none). Needs the catalogs loaded.
#include <string>

#include "run/Replay.h"

namespace qmx {

class TrackManager;

// "" when the replay can be played; otherwise why not, in a few words.
std::string ReplayRefusal(const Replay& replay, const TrackManager& track);

}  // namespace qmx
