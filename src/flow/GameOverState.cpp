#include "flow/GameOverState.h"

#include "flow/GameManager.h"

namespace qmx {

QMX_REGISTER_COMPONENT(GameOverState)

void GameOverState::Enter(AState*) {
    screen.Show(true);
    screen.Wire("Panel/Run again", [this] {
        if (GameManager* m = manager.Get()) m->SwitchState("Game");
    });
    screen.Wire("Panel/Loadout", [this] {
        if (GameManager* m = manager.Get()) m->SwitchState("Loadout");
    });
}

void GameOverState::Exit(AState*) {
    screen.Show(false);
}

}  // namespace qmx
