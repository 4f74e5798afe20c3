/*
 * Unloads the store scene on "Close" and refreshes the loadout if that is the state on top.
 */
#include "ui/StoreStandIn.h"

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "platform/core/Engine.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"

namespace qmx {

QMX_REGISTER_COMPONENT(StoreStandIn)

void StoreStandIn::Close() {
    Engine::Current().UnloadSceneAsync(LoadoutState::k_ShopSceneName);
    // The cast gives null when another state, or none, is on top; then there is nothing to
    // refresh.
    if (GameManager* m = GameManager::instance())
        if (auto* loadout = dynamic_cast<LoadoutState*>(m->topState())) loadout->Refresh();
}

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<StoreStandIn>("StoreStandIn.Close",
                                      [](StoreStandIn& s, const UIValue&) { s.Close(); });
});
}  // namespace

}  // namespace qmx
