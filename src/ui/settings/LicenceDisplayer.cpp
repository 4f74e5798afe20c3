/*
 * Ties the terms notice to the profile's `licenceAccepted`: Start hides the notice if the flag is
 * set, Accepted sets it, and Refuse quits. Close hides the notice but leaves the flag alone, so
 * closing does not count as accepting.
 */
#include "ui/settings/LicenceDisplayer.h"

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"
#include "profile/PlayerData.h"

namespace qmx {

QMX_REGISTER_COMPONENT(LicenceDisplayer)

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<LicenceDisplayer>(
        "LicenceDisplayer.Accepted", [](LicenceDisplayer& l, const UIValue&) { l.Accepted(); });
    UIMethods::Register<LicenceDisplayer>("LicenceDisplayer.Refuse",
                                          [](LicenceDisplayer& l, const UIValue&) { l.Refuse(); });
    UIMethods::Register<LicenceDisplayer>("LicenceDisplayer.Close",
                                          [](LicenceDisplayer& l, const UIValue&) { l.Close(); });
});
}  // namespace

void LicenceDisplayer::Start() {
    // The file decides: an acceptance made in another session counts at once.
    PlayerData::Reload();
    if (PlayerData::Get().licenceAccepted) GetEntity()->SetActive(false);
}

void LicenceDisplayer::Accepted() {
    PlayerData& p = PlayerData::Get();
    p.licenceAccepted = true;
    // Saved at once, because Start reloads the profile from the file and an acceptance held only
    // in memory would be lost.
    p.Save();
    GetEntity()->SetActive(false);
}

void LicenceDisplayer::Refuse() {
    Application::Quit(0);
}

void LicenceDisplayer::Close() {
    GetEntity()->SetActive(false);
}

}  // namespace qmx
