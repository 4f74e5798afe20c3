// The first-start marker, kept apart: it is the menu's only use of the profile.
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "ui/StartButton.h"

#if __has_include("profile/PlayerData.h")
#include "profile/PlayerData.h"
#define QMX_HAS_PLAYER_DATA 1
#endif

namespace qmx {

void MarkFirstStart() {
#ifdef QMX_HAS_PLAYER_DATA
    if (!PlayerData::instance()) PlayerData::Create();
    PlayerData* data = PlayerData::instance();
    if (!data || data->ftueLevel != 0) return;
    data->ftueLevel = 1;
    data->Save();
    Analytics::CustomEvent("post_install_action");
#else
    Log::Warning("First start not recorded: this build has no profile");
#endif
}

}  // namespace qmx
