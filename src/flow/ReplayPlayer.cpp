/*
 * Plays a kept replay through the live game and compares what it comes to with what its file
 * claims. A start option or CheckNow reads the file and passes it to Play, which only parks it;
 * AfterUpdate moves it to RunTape once the loadout can start a run, or drops it with a reason.
 * From then on the three per-frame calls feed the tape's screen actions to the run screen, until
 * Finish stores one outcome, which the report hook and CheckNow read. All state is static, so one
 * replay at a time is pending or playing.
 */
#include "flow/ReplayPlayer.h"

#include <cstdio>

#include "character/CharacterDatabase.h"
#include "character/RunTape.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/ReplayAdmission.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/FixedStepClock.h"
#include "platform/core/Log.h"
#include "platform/host/AppHooks.h"
#include "run/ReplayCodec.h"
#include "track/ConsumableDatabase.h"
#include "track/ReplayFiles.h"
#include "track/ThemeDatabase.h"
#include "track/TrackManager.h"

namespace qmx {

// Holds a replay only between Play and the AfterUpdate that starts or refuses it; after that
// RunTape owns the data.
std::optional<Replay> ReplayPlayer::s_Pending;
ReplayPlayer::Purpose ReplayPlayer::s_Purpose = ReplayPlayer::Purpose::Check;
bool ReplayPlayer::s_Watching = false;
bool ReplayPlayer::s_Over = false;
std::optional<ReplayPlayer::Outcome> ReplayPlayer::s_Outcome;

namespace {

bool s_Verify = false;     // --verify: a difference fails the process
bool s_CloseNext = false;  // a check in place is over: back to the loadout

// Always 16 digits with leading zeros, plus the terminator, hence 17 bytes: 255 gives
// 00000000000000ff. The fixed width lets two hashes be compared as text.
std::string Hex(uint64_t v) {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

// Null when there is no manager, or when its "Game" state is absent or of another type; callers
// test for it every time.
GameState* FindGame() {
    GameManager* m = GameManager::instance();
    return m ? dynamic_cast<GameState*>(m->FindState("Game")) : nullptr;
}

// Used as the filter for RunTape::Take, so that this class takes only the run screen's actions and
// leaves the runner's to the runner.
bool IsScreenAction(RunAction a) {
    return !RunTape::IsRunnerAction(a);
}

// Why a replay read whole is not played here: what it names is not in this game, or (when
// verifying) it was made from other content than the game runs.
std::string Refusal(const Replay& replay, const TrackManager& track, bool verifying) {
    std::string why = ReplayRefusal(replay, track);
    // Other content refuses a replay only when verifying. A plain check goes on, after the warning
    // that the start hook logs.
    if (why.empty() && verifying && replay.contentHash != ReplayFiles::ContentHash()) {
        why = "it was made from other content (fingerprint ";
        why.append(Hex(replay.contentHash)).append(", this game runs ");
        why.append(Hex(ReplayFiles::ContentHash())).append(")");
    }
    return why;
}

// The first sample where the trace the run left differs from the file's, or -1.
long GhostDiffers(const std::vector<GhostSample>& file, const std::vector<GhostSample>& played) {
    // The file's samples are in stored form, so the played ones are put into the same form before
    // the exact comparison.
    const std::vector<GhostSample> kept = ReplayCodec::AsStored(played);
    const size_t n = std::min(file.size(), kept.size());
    for (size_t i = 0; i < n; ++i)
        if (!(file[i] == kept[i])) return static_cast<long>(i);
    // If the shared part agrees but the lengths differ, the first difference is where the shorter
    // one stops: 10 samples against 12 gives 10.
    return file.size() == kept.size() ? -1 : static_cast<long>(n);
}

// The numbers both sides are compared on, each said when it differs.
ReplayPlayer::Outcome Compare(const ReplayResult& claimed, const ReplayResult& got) {
    ReplayPlayer::Outcome o;
    o.claimed = claimed;
    o.got = got;
    std::string diff;
    // Values are compared as the text that would be printed, so a reported difference is always
    // visible in the message.
    auto differs = [&diff](const char* what, const std::string& g, const std::string& c) {
        if (g == c) return;
        if (!diff.empty()) diff.append(", ");
        diff.append(what).append(" ").append(g).append(" (the file says ").append(c).append(")");
    };
    // Nine significant digits are enough to tell any two different float values apart, so
    // comparing the text loses no difference in distance.
    auto num = [](float f) {
        char s[32];
        std::snprintf(s, sizeof s, "%.9g", static_cast<double>(f));
        return std::string(s);
    };
    differs("score", std::to_string(got.score), std::to_string(claimed.score));
    differs("distance", num(got.distance), num(claimed.distance));
    differs("fruit", std::to_string(got.fruit), std::to_string(claimed.fruit));
    differs("premium", std::to_string(got.premium), std::to_string(claimed.premium));
    differs("state hash", Hex(got.stateHash), Hex(claimed.stateHash));
    differs("end step", std::to_string(got.steps), std::to_string(claimed.steps));
    o.matches = diff.empty();
    if (o.matches) {
        o.line = "Replay verified: score ";
        o.line.append(std::to_string(got.score)).append(", distance ").append(num(got.distance));
        o.line.append(", fruit ").append(std::to_string(got.fruit)).append(", state hash ");
        o.line.append(Hex(got.stateHash));
    } else {
        o.line = "Replay does not match: ";
        o.line.append(diff);
    }
    return o;
}

class ReplaySystem : public EngineSystem {
public:
    void BeginFrame() override { ReplayPlayer::BeginFrame(); }
    void AfterUpdate() override { ReplayPlayer::AfterUpdate(); }
    void EndFrame() override { ReplayPlayer::EndFrame(); }
};

const AppHooks::Registrar s_Hooks([] {
    AppHooks::AddSystem([](Engine&, const AppOptions&) -> std::unique_ptr<EngineSystem> {
        return std::make_unique<ReplaySystem>();
    });
    AppHooks::AddStartHook([](Engine&, const AppOptions& options) {
        s_Verify = options.verify;
        // Runs without a replay option stop here, with s_Verify already set, because AfterUpdate
        // reads it for replays started later too.
        if (options.replay.empty()) return;
        const std::string path =
            options.replay == "last" ? ReplayFiles::LastPath() : options.replay;
        Replay replay;
        std::string error;
        // An unreadable file ends the process with code 2, as a refusal in AfterUpdate does; code
        // 1 is kept for a replay that played and did not match.
        if (!ReplayFiles::Read(path, replay, error)) {
            Log::Error("Replay refused: " + error);
            Application::Quit(2);
            return;
        }
        if (!s_Verify && replay.contentHash != ReplayFiles::ContentHash())
            Log::Warning("The replay was made from other content: it may not play out the same");
        ReplayPlayer::Play(std::move(replay), ReplayPlayer::Purpose::Check);
    });
    AppHooks::AddReportHook([](Json& report) {
        const auto& o = ReplayPlayer::outcome();
        // No outcome means that nothing was compared, for example after a refusal, and the report
        // then has no "replay" entry.
        if (!o) return;
        Json r = Json::object();
        r["matches"] = o->matches;
        r["line"] = o->line;
        r["claimedScore"] = o->claimed.score;
        r["claimedDistance"] = o->claimed.distance;
        r["claimedFruit"] = o->claimed.fruit;
        // Written as text because a JSON number read as a double cannot hold every 64-bit value
        // exactly.
        r["claimedStateHash"] = Hex(o->claimed.stateHash);
        r["steps"] = o->got.steps;
        report["replay"] = r;
    });
    AppHooks::AddStopHook([] { ReplayPlayer::Reset(); });
    // The browser page's `window.qmx.verifyReplay(bytes)` (the bytes put in a file first).
    AppHooks::AddCommand("verifyReplay", [](const std::string& path) {
        return ReplayPlayer::CheckNow(path).dump();
    });
});

}  // namespace

// Also puts the clock back to one step per frame, since the watch view's speed button may have
// left it at 2 or 4. The purpose is kept, as Play sets it anew.
void ReplayPlayer::Reset() {
    s_CloseNext = false;
    s_Pending.reset();
    s_Watching = s_Over = false;
    s_Outcome.reset();
    RunTape::Stop();
    FixedStepClock::SetSpeed(1);
}

// Starts nothing itself: AfterUpdate does, on the first frame that allows it. A second call before
// that replaces the first replay. The old outcome is cleared here, so one that appears later
// belongs to this replay.
void ReplayPlayer::Play(Replay replay, Purpose purpose) {
    s_Pending = std::move(replay);
    s_Purpose = purpose;
    s_Over = false;
    s_Outcome.reset();
}

// Does at most one of three things per call, in this order: start or refuse the pending replay,
// close a finished check in place, or hand over the tape's actions. While the loadout or a catalog
// is not ready, the replay stays pending and is tried again on the next call.
void ReplayPlayer::AfterUpdate() {
    if (s_Pending) {
        GameManager* m = GameManager::instance();
        AState* top = m ? m->topState() : nullptr;
        GameState* game = FindGame();
        TrackManager* track = game ? game->trackManager.Get() : nullptr;
        // As a run would start from the loadout: once the catalogs are in.
        if (!top || top->GetName() != "Loadout" || !track || !CharacterDatabase::loaded() ||
            !ThemeDatabase::loaded() || !ConsumableDatabase::exists())
            return;
        // Watching tolerates other content unless the process was started with --verify; a check
        // in place never does.
        const bool verifying = s_Verify || s_Purpose == Purpose::CheckInPlace;
        if (const std::string why = Refusal(*s_Pending, *track, verifying); !why.empty()) {
            s_Pending.reset();
            if (s_Purpose == Purpose::Check) {
                Log::Error("Replay refused: " + why);
                Application::Quit(2);
            } else {
                Log::Warning("The replay cannot be played: " + why);
            }
            return;
        }
        RunTape::Load(std::move(*s_Pending));
        // Moving the replay out leaves the optional engaged, so without this reset the next call
        // would try to start an emptied replay.
        s_Pending.reset();
        s_Watching = s_Purpose == Purpose::Watch;
        s_Over = false;
        track->SetIsRerun(false);
        m->SwitchState("Game");
        return;
    }
    if (s_CloseNext) {
        // Cleared before the game is looked up, so the close is attempted once only.
        s_CloseNext = false;
        if (GameState* game = FindGame()) Close(*game);
        return;
    }
    if (GameState* game = FindGame(); game && RunTape::playing())
        RunTape::Take(ActionPhase::AfterUpdate, IsScreenAction,
                      [game](RunAction a) { game->ActFromTape(a); });
}

void ReplayPlayer::BeginFrame() {
    if (!RunTape::playing()) return;
    if (GameState* game = FindGame())
        RunTape::Take(ActionPhase::BeginFrame, IsScreenAction,
                      [game](RunAction a) { game->ActFromTape(a); });
}

// Hands over the actions for the start of a step, then tests whether the tape has reached its
// claimed end. With a claimed end of 1200, the comparison happens at step 1200 even if the hero is
// still running. For files older than the seal this is how the run gets compared, as RunOver
// ignores them.
void ReplayPlayer::EndFrame() {
    if (!RunTape::playing()) return;
    GameState* game = FindGame();
    if (!game) return;
    RunTape::Take(ActionPhase::StepStart, IsScreenAction,
                  [game](RunAction a) { game->ActFromTape(a); });
    // The file's run ended at this step (its death sequence over, or the game quit in the
    // middle of it): the played one is compared here, whatever it is doing.
    if (!s_Over && RunTape::step() >= RunTape::tape().result.steps) Finish(*game, false);
}

void ReplayPlayer::Finish(GameState& game, bool ended) {
    // The run's own end and the step count can both lead here; the first to arrive decides and
    // s_Over turns the other away.
    if (!RunTape::playing() || s_Over) return;
    s_Over = true;
    TrackManager* track = game.trackManager.Get();
    const Replay& tape = RunTape::tape();
    // A sealed file stores its state hash combined with the tape's digest, so the played hash gets
    // the same treatment below. Older files store the plain hash and are compared with that.
    const bool sealed = tape.formatVersion >= ReplayCodec::k_SealedVersion;
    ReplayResult got;
    if (track) {
        const RunState& run = track->run();
        const uint64_t hash = track->runHash().value();
        got = {run.score,
               run.distance,
               run.fruit,
               run.premium,
               sealed ? ReplayCodec::Seal(hash, tape.digest) : hash,
               RunTape::step()};
    }
    s_Outcome = Compare(tape.result, got);
    // Kept unsealed beside got.stateHash, so that it can be set against the fingerprint of a live
    // run.
    if (track) s_Outcome->runHash = track->runHash().value();
    // Files before the seal ended where they said; from it on, the run must end there too, and
    // the ghost trace be the one the run leaves.
    std::string also;
    // A run that ends too early needs no case of its own, as Compare already reports the differing
    // end step. The ghost trace is compared only for a sealed file whose run has ended.
    if (sealed && !ended) {
        also = "the run goes on past step " + std::to_string(got.steps) +
               ", where the file says it ended";
    } else if (const long at = sealed ? GhostDiffers(tape.ghost, RunTape::playedGhost()) : -1;
               at >= 0) {
        also = "the ghost trace differs from sample " + std::to_string(at + 1);
    }
    // Either finding fails the replay even if every figure agreed. The "verified" line is then
    // replaced, while a line that already lists differences is extended.
    if (!also.empty()) {
        s_Outcome->line =
            s_Outcome->matches ? "Replay does not match: " + also : s_Outcome->line + ", " + also;
        s_Outcome->matches = false;
    }
    // The exit code is 1 only for a mismatch under --verify; without that option a mismatch is
    // logged as an error and the process still ends with 0.
    if (s_Purpose == Purpose::Check) {
        if (s_Outcome->matches)
            Log::Info(s_Outcome->line);
        else
            Log::Error(s_Outcome->line);
        // Headless checks end here; the world stays as it is for the report.
        Application::Quit(s_Verify && !s_Outcome->matches ? 1 : 0);
        return;
    }
    // Leaving the run waits for the next AfterUpdate, so the step in progress completes with the
    // run screen still in place. For Watch nothing more happens here: the view stays until Close.
    if (s_Purpose == Purpose::CheckInPlace) {
        Log::Info(s_Outcome->line);
        s_CloseNext = true;
    }
}

// Sealed files must end where the run does, so the run's end triggers their comparison. Older ones
// wait for the step count in EndFrame.
void ReplayPlayer::RunOver(GameState& game) {
    if (RunTape::playing() && RunTape::tape().formatVersion >= ReplayCodec::k_SealedVersion)
        Finish(game);
}

// Drives the game synchronously and returns when the check is over. "refused" means the file
// cannot be read or played here; "error" means the game was not ready or the run gave no outcome.
Json ReplayPlayer::CheckNow(const std::string& path) {
    Json out = Json::object();
    Replay replay;
    std::string error;
    if (!ReplayFiles::Read(path, replay, error)) {
        out["refused"] = error;
        return out;
    }
    GameManager* m = GameManager::instance();
    AState* top = m ? m->topState() : nullptr;
    GameState* game = FindGame();
    TrackManager* track = game ? game->trackManager.Get() : nullptr;
    if (!top || top->GetName() != "Loadout" || RunTape::playing() || s_Pending || !track) {
        out["error"] = "a replay is checked from the loadout";
        return out;
    }
    // A check in place is a verification: content it was not made from refuses it too.
    if (const std::string why = Refusal(replay, *track, true); !why.empty()) {
        out["refused"] = path + ": " + why;
        return out;
    }
    // The run's own steps, and room for its start and the end of its death sequence.
    const uint64_t limit = static_cast<uint64_t>(replay.result.steps) + 3600;
    // The step limit is taken before this call because the replay is moved away here. A file of
    // 5000 steps gets at most 8600, so a run that never ends cannot hold the caller forever.
    Play(std::move(replay), Purpose::CheckInPlace);
    for (uint64_t i = 0; i < limit && !s_Outcome; ++i)
        if (!AppHooks::StepNow()) break;
    // Back on the loadout before the page draws again.
    for (int i = 0; i < 4 && s_CloseNext; ++i) AppHooks::StepNow();
    // Dropping a replay that never started keeps it from starting by itself in a later frame.
    if (!s_Outcome) {
        s_Pending.reset();
        out["error"] = "the replay did not come to its end";
        return out;
    }
    // Still valid after the return to the loadout: Close leaves s_Outcome in place, and the next
    // Play or Reset clears it.
    const Outcome& o = *s_Outcome;
    out["matches"] = o.matches;
    out["line"] = o.line;
    out["score"] = o.got.score;
    out["distance"] = o.got.distance;
    out["fruit"] = o.got.fruit;
    out["premium"] = o.got.premium;
    out["stateHash"] = Hex(o.runHash);
    out["sealedStateHash"] = Hex(o.got.stateHash);
    out["claimedStateHash"] = Hex(o.claimed.stateHash);
    out["steps"] = o.got.steps;
    return out;
}

// The step clock is shared with ordinary runs, so a watch speed of 4 must not outlast the view.
void ReplayPlayer::Close(GameState& game) {
    game.QuitToLoadout();
    s_Watching = false;
    s_Over = false;
    FixedStepClock::SetSpeed(1);
}

}  // namespace qmx
