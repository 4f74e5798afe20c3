// The first-start marker, kept apart: it is the menu's only use of the profile.
#include "ui/StartButton.h"

#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"

namespace qmx {

void MarkFirstStart() {
    PlayerData& data = PlayerData::Get();
    if (data.ftueLevel != 0) return;
    data.ftueLevel = 1;
    data.Save();
    GameAnalytics::PostInstallAction();
}

}  // namespace qmx
