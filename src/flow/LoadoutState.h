#pragma once
// "Loadout": The preparation screen before a run. For now it only waits: choosing the character,
// theme and power-up and starting the run come with the loadout screen.
#include "flow/AState.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class LoadoutState : public AState {
    QMX_COMPONENT(LoadoutState)
public:
    void Enter(AState* from) override {}
    void Exit(AState* to) override {}
    void Tick() override {}
    std::string GetName() const override { return "Loadout"; }
};

}  // namespace qmx
