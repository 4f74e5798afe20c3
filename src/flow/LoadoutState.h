#pragma once
// "Loadout": the preparation screen before a run. Its "Run!" button reads "Loading..." and
// stays disabled until the character and theme catalogs are in; pressing it starts a run.
// Choosing character, accessory, theme and power-up comes with the full loadout screen.
#include "flow/AState.h"
#include "flow/StateScreen.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class LoadoutState : public AState {
    QMX_COMPONENT(LoadoutState)
public:
    StateScreen screen;

    static void DeclareSettings(Settings<LoadoutState>& s) {
        s.Field("screen", &LoadoutState::screen);
    }

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return "Loadout"; }

    void StartGame();
    static bool CatalogsLoaded();
};

}  // namespace qmx
