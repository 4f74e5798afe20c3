#pragma once
// Plays a kept run again in the runner scene: `qmx --replay FILE|last` (checks what the run
// comes to against what the file says; with --verify a difference fails the process) and
// "Watch replay" (the normal run view with a "Replay" badge, a speed control and "Close";
// nothing is credited). The run starts as soon as the loadout can start one; a system of ours
// then hands the run screen its actions from the tape between steps, as a step begins and
// after the updates, where they were made (the runner and the run screen take those made during the
// updates themselves).
#include <optional>
#include <string>

#include "platform/data/Json.h"
#include "run/Replay.h"

namespace qmx {

class GameState;

class ReplayPlayer {
public:
    // Check: headless `--replay`, the process ends with the outcome. CheckInPlace: the same
    // check inside a running game (the browser page's hook), back to the loadout after it.
    enum class Purpose { Check, Watch, CheckInPlace };
    struct Outcome {
        bool matches = false;
        std::string line;  // one line saying what came out, and how it differs
        ReplayResult claimed, got;  // got.stateHash sealed as the file's is (version 3 on)
        uint64_t runHash = 0;       // the run's own fingerprint, as a live run reports it
    };

    // The next run is this replay's.
    static void Play(Replay replay, Purpose purpose);
    static bool pending() { return s_Pending.has_value(); }
    // Nothing pending or playing (the app stops; tests).
    static void Reset();
    static bool watching() { return s_Watching; }
    // Watching: the played run has ended ("Replay over" on the badge).
    static bool over() { return s_Over; }
    static const std::optional<Outcome>& outcome() { return s_Outcome; }

    // The played run has come to its end (`ended`), or the tape went past it while the run
    // still went on: a file of the sealed versions that says its run ended where it did not
    // does not match.
    static void Finish(GameState& game, bool ended = true);
    // Watching: the view is closed; back to the loadout (nothing credited).
    static void Close(GameState& game);

    // Plays the replay file at `path` through at once, from the loadout (steps run now, no
    // display frame), and says what it came to: {matches, line, score, distance, fruit,
    // premium, stateHash (the run's fingerprint), sealedStateHash and claimedStateHash (the
    // compared figure and the file's), steps}, or {refused: why} / {error: why}.
    static Json CheckNow(const std::string& path);

    // Called by the system each frame (start a pending replay, the tape's actions).
    static void BeginFrame();
    static void AfterUpdate();
    static void EndFrame();

private:
    static std::optional<Replay> s_Pending;
    static Purpose s_Purpose;
    static bool s_Watching;
    static bool s_Over;
    static std::optional<Outcome> s_Outcome;
};

}  // namespace qmx
