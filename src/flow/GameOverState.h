#pragma once
// "GameOver": the results after a run, with "Run again" and "Loadout". Crediting the run, the
// high-score row and the second chance come with the full results screen.
#include "flow/AState.h"
#include "flow/StateScreen.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class GameOverState : public AState {
    QMX_COMPONENT(GameOverState)
public:
    StateScreen screen;

    static void DeclareSettings(Settings<GameOverState>& s) {
        s.Field("screen", &GameOverState::screen);
    }

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override {}
    std::string GetName() const override { return "GameOver"; }
};

}  // namespace qmx
