// `dash` {distance, best, gameOver, phase (waiting, playing, paused, countdown)} in the --report
// summary while the mode is loaded.
#include "dash/DashFlow.h"
#include "dash/HitObstacles.h"
#include "dash/Level.h"
#include "dash/Scores.h"
#include "platform/core/Engine.h"
#include "platform/host/AppHooks.h"

namespace qmx::dash {
namespace {

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddReportHook([](Json& report) {
        if (!Engine::HasCurrent()) return;
        // Without a main Level the report gets no "dash" entry at all, rather than one with empty
        // values.
        Level* level = Level::Main();
        if (!level) return;
        bool over = false;
        if (Entity* hero = Engine::Current().FindWithTag("Player"))
            if (auto* hit = hero->GetComponent<HitObstacles>()) over = hit->gameOver;
        // Stands when the scene has no DashFlow, as nothing then holds the run.
        const char* phase = "playing";
        if (DashFlow* flow = Engine::Current().FindObjectOfType<DashFlow>()) {
            // Indexed by the enum's value, so the order must match DashFlow::Phase: CountingDown
            // is 3 and gives "countdown". A phase added there needs a name here, or the index runs
            // past the end.
            static const char* const k_Names[] = {"waiting", "playing", "paused", "countdown"};
            phase = k_Names[static_cast<int>(flow->phase())];
        }
        report["dash"] = {{"distance", level->distanceRan},
                          {"best", Scores::highestScore},
                          {"gameOver", over},
                          {"phase", phase}};
    });
});

}  // namespace
}  // namespace qmx::dash
