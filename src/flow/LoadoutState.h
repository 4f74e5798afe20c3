#pragma once
// "Loadout": the preparation screen before a run. Its "Run!" button reads "Loading..." and
// stays disabled until the character and theme catalogs are in; pressing it starts a run.
// "Best runs" opens the high-score board over it (the table only, no run row).
// Choosing character, accessory, theme and power-up comes with the full loadout screen.
#include "flow/AState.h"
#include "flow/StateScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/ComponentMacro.h"

namespace qmx {

class Leaderboard;

class LoadoutState : public AState {
    QMX_COMPONENT(LoadoutState)
public:
    StateScreen screen;
    AudioClipPtr menuTheme;        // stem 0 of the music while this screen shows
    Ref<Leaderboard> leaderboard;  // found at "FullBoard/Board" under the screen when not set

    static void DeclareSettings(Settings<LoadoutState>& s);

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return "Loadout"; }

    void StartGame();
    void Openleaderboard();
    void CloseLeaderboard();
    static bool CatalogsLoaded();
};

}  // namespace qmx
