// The first-start marker, kept apart: it is the menu's only use of the profile.
#include "platform/services/Analytics.h"
#include "ui/StartButton.h"

#include "profile/PlayerData.h"

namespace qmx {

void MarkFirstStart() {
    PlayerData& data = PlayerData::Get();
    if (data.ftueLevel != 0) return;
    data.ftueLevel = 1;
    data.Save();
    Analytics::CustomEvent("post_install_action");
}

}  // namespace qmx
