#pragma once
// Replays in the data folder, under "replays/": "last.qrp" (the last run that ended) and one
// "best-CODE.qrp" per seed with a code (the best score on that track). Written atomically (the
// old file or the new one, never a mix); read whole and bounded, and a file that is not a
// replay of ours is refused with one line naming it and saying why. Nothing here touches the
// profile.
#include <cstdint>
#include <map>
#include <string>

#include "run/Replay.h"

namespace qmx {

class ReplayFiles {
public:
    static std::string Folder();
    static std::string LastPath();
    // "" for a seed without a code.
    static std::string BestPath(int32_t seed);

    // A fingerprint of the content the runs are built from (templates and scenes), taken
    // once: a replay made from other content may not play out the same.
    static uint64_t ContentHash();

    static bool Write(const std::string& path, const Replay& replay, std::string& error);
    // False with "PATH: why" in `error`; `out` untouched then.
    static bool Read(const std::string& path, Replay& out, std::string& error);
    // A run has ended: it becomes the last run, and the best of its seed when it scored more
    // than the best kept (or none is kept). Failures are logged, never thrown.
    static void SaveFinished(const Replay& replay);
    // The best run kept for this seed, if a readable one is there.
    static bool ReadBest(int32_t seed, Replay& out);
    // A kept best plain run ("Normal") that scored exactly `score` (a high-score entry's).
    static bool FindBestScoring(int32_t score, Replay& out);
    // The files of every kept best plain run by its score (one read of the folder: a board
    // shows which of its rows can be watched).
    static std::map<int32_t, std::string> PlainBestByScore();

    // Best runs kept at most (the highest scores stay).
    static constexpr size_t k_MaxBest = 40;

private:
    static void Prune();
};

}  // namespace qmx
