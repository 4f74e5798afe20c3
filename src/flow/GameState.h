#pragma once
// "Game": The run itself. For now it only holds the place of the run state: the track, the
// on-screen display, pause and the death sequence come with the run.
#include "flow/AState.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class GameState : public AState {
    QMX_COMPONENT(GameState)
public:
    void Enter(AState* from) override {}
    void Exit(AState* to) override {}
    void Tick() override {}
    std::string GetName() const override { return "Game"; }
};

}  // namespace qmx
