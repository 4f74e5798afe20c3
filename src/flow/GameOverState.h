#pragma once
// "GameOver": The results after a run. For now it only holds the place: crediting the run, the
// high-score row and the second chance come with the results screen.
#include "flow/AState.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class GameOverState : public AState {
    QMX_COMPONENT(GameOverState)
public:
    void Enter(AState* from) override {}
    void Exit(AState* to) override {}
    void Tick() override {}
    std::string GetName() const override { return "GameOver"; }
};

}  // namespace qmx
