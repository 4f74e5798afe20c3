// The track's part of the command line and of the --report summary.
#include <cstdio>

#include "character/Consumable.h"
#include "platform/app/AppHooks.h"
#include "run/BuildId.h"
#include "track/ReplayFiles.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace qmx {
namespace {

const AppHooks::Registrar s_Hooks([] {
    AppHooks::AddStartHook([](Engine&, const AppOptions& options) {
        // --track-seed N: every run is seeded with N, as a seeded run would be.
        TrackManager::s_CommandLineSeed = options.trackSeed;
    });
    AppHooks::AddReportHook([](Json& report) {
        // The content and build a replay recorded here carries: what a replay made elsewhere
        // must match to play out the same (the world board reads them to know what it verifies).
        char content[17];
        std::snprintf(content, sizeof content, "%016llx",
                      static_cast<unsigned long long>(ReplayFiles::ContentHash()));
        report["contentHash"] = content;
        report["build"] = BuildId();
        TrackManager* track = TrackManager::instance();
        if (!track) return;
        const RunState& state = track->run();
        const bool runner = track->characterController.Get() != nullptr;
        Json run = Json::object();
        run["score"] = state.score;
        run["distance"] = state.distance;
        run["coins"] = runner ? Json(state.fruit) : Json(nullptr);
        run["premium"] = runner ? Json(state.premium) : Json(nullptr);
        run["lives"] = runner ? Json(state.lives) : Json(nullptr);
        run["lane"] = runner ? Json(state.lane) : Json(nullptr);
        run["sliding"] = runner && state.sliding;
        run["jumping"] = runner && state.jumping;
        run["moving"] = state.moving;
        run["assisted"] = state.assisted;
        // The first run's coach: whether it still teaches, and the lesson it shows now.
        run["coached"] = track->coach().active();
        static const char* const k_Lessons[] = {"changeLane", "jump", "slide"};
        const int lesson = state.coachLesson;
        run["coachLesson"] = lesson >= 0 && lesson < 3 ? Json(k_Lessons[lesson]) : Json(nullptr);
        // How far the shown lesson's hazard is: where a scripted player acts.
        const bool shown = track->coach().shownLesson() != RunCoach::k_None;
        run["coachGap"] = shown ? Json(track->coach().gap()) : Json(nullptr);
        run["theme"] = track->currentTheme() ? track->currentTheme()->themeName : "";
        run["segments"] = static_cast<int>(track->segments().size());
        // As text: a JSON reader may not keep 64 bits of an integer.
        auto hex = [](uint64_t v) {
            char s[17];
            std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
            return std::string(s);
        };
        run["stateHash"] = hex(track->runHash().value());
        Json samples = Json::array();
        for (uint64_t v : track->runHash().samples()) samples.push_back(hex(v));
        run["stateHashes"] = samples;
        // What the track is built from: its seed and the segments laid out ahead.
        run["seed"] = track->trackSeed();
        run["segmentNames"] = Json::array();
        for (const TrackSegment* s : track->segments())
            run["segmentNames"].push_back(s->GetEntity()->name);
        const Consumable* reserve = runner ? track->characterController->inventory.Get() : nullptr;
        run["reserve"] = reserve ? Json(reserve->GetConsumableName()) : Json(nullptr);
        // The ghost racing the run: where its trace has it, and whether it is on the track.
        if (const RunGhost& ghost = track->ghost(); ghost.active()) {
            const GhostSample g = ghost.now();
            Json j = Json::object();
            j["distance"] = g.distance;
            j["lane"] = static_cast<int>(g.lane);
            j["height"] = g.height;
            j["shown"] = ghost.shown();
            run["ghost"] = j;
        } else {
            run["ghost"] = nullptr;
        }
        report["run"] = run;
    });
});

}  // namespace
}  // namespace qmx
