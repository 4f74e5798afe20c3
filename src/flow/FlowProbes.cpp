// Publishes the top state for tools outside the game: scripted `wait-state`, the --report
// summary (with what the loadout shows while it is on top) and the debug overlay.
#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "platform/core/Probes.h"
#include "platform/host/AppHooks.h"

namespace qmx {
namespace {

std::string TopStateName() {
    GameManager* manager = GameManager::instance();
    AState* top = manager ? manager->topState() : nullptr;
    return top ? top->GetName() : std::string();
}

const AppHooks::Registrar s_Registrar([] {
    Probes::Set("topState", TopStateName);
    AppHooks::AddReportHook([](Json& report) {
        std::string name = TopStateName();
        report["topState"] = name.empty() ? Json(nullptr) : Json(name);
        GameManager* manager = GameManager::instance();
        if (auto* loadout = dynamic_cast<LoadoutState*>(manager ? manager->topState() : nullptr))
            report["loadout"] = loadout->Summary();
    });
});

}  // namespace
}  // namespace qmx
