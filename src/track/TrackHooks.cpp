// The track's part of the command line and of the --report summary.
#include <cstdio>

#include "character/Consumable.h"
#include "platform/app/AppHooks.h"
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
        run["moving"] = state.moving;
        run["assisted"] = state.assisted;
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
        // The lesson on screen and how far its hazard is: where a scripted player acts.
        const RunCoach& coach = track->coach();
        const bool shown = coach.shownLesson() != RunCoach::k_None;
        run["coachLesson"] = shown ? Json(static_cast<int>(coach.shownLesson())) : Json(nullptr);
        run["coachGap"] = shown ? Json(coach.gap()) : Json(nullptr);
        report["run"] = run;
    });
});

}  // namespace
}  // namespace qmx
