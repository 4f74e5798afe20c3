// The track's part of the command line and of the --report summary.
#include "character/CharacterInputController.h"
#include "platform/app/App.h"
#include "track/TrackManager.h"

namespace qmx {
namespace {

const App::Registrar s_Hooks([] {
    App::AddStartHook([](Engine&, const AppOptions& options) {
        // --track-seed N: every run is seeded with N, as a seeded run would be.
        TrackManager::s_CommandLineSeed = options.trackSeed;
    });
    App::AddReportHook([](Json& report) {
        TrackManager* track = TrackManager::instance();
        if (!track) return;
        Json run = Json::object();
        run["score"] = track->score();
        run["distance"] = track->worldDistance();
        CharacterInputController* c = track->characterController.Get();
        run["coins"] = c ? Json(c->coins()) : Json(nullptr);
        run["premium"] = c ? Json(c->premium()) : Json(nullptr);
        run["lives"] = c ? Json(c->currentLife()) : Json(nullptr);
        run["moving"] = track->isMoving();
        run["theme"] = track->currentTheme() ? track->currentTheme()->themeName : "";
        run["segments"] = static_cast<int>(track->segments().size());
        report["run"] = run;
    });
});

}  // namespace
}  // namespace qmx
