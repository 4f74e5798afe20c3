// `dash` {distance, best, gameOver} in the --report summary while the mode is loaded.
#include "dash/HitObstacles.h"
#include "dash/Level.h"
#include "dash/Scores.h"
#include "platform/app/AppHooks.h"
#include "platform/core/Engine.h"

namespace qmx::dash {
namespace {

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddReportHook([](Json& report) {
        if (!Engine::HasCurrent()) return;
        Level* level = Level::Main();
        if (!level) return;
        bool over = false;
        if (Entity* hero = Engine::Current().FindWithTag("Player"))
            if (auto* hit = hero->GetComponent<HitObstacles>()) over = hit->gameOver;
        report["dash"] = {
            {"distance", level->distanceRan}, {"best", Scores::highestScore}, {"gameOver", over}};
    });
});

}  // namespace
}  // namespace qmx::dash
