#include "ui/settings/DataDeleteConfirmation.h"

#include "flow/LoadoutState.h"
#include "platform/core/Entity.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"
#include "profile/PlayerData.h"

namespace qmx {

QMX_REGISTER_COMPONENT(DataDeleteConfirmation)

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<DataDeleteConfirmation>(
        "DataDeleteConfirmation.Confirm",
        [](DataDeleteConfirmation& d, const UIValue&) { d.Confirm(); });
    UIMethods::Register<DataDeleteConfirmation>(
        "DataDeleteConfirmation.Deny", [](DataDeleteConfirmation& d, const UIValue&) { d.Deny(); });
    UIMethods::Register<DataDeleteConfirmation>(
        "DataDeleteConfirmation.Close",
        [](DataDeleteConfirmation& d, const UIValue&) { d.Close(); });
});
}  // namespace

void DataDeleteConfirmation::Open(LoadoutState* owner) {
    GetEntity()->SetActive(true);
    m_LoadoutState = owner;
}

void DataDeleteConfirmation::Confirm() {
    PlayerData::NewSave();
    if (LoadoutState* loadout = m_LoadoutState.Get()) loadout->Refresh();
    GetEntity()->SetActive(false);
}

void DataDeleteConfirmation::Deny() {
    GetEntity()->SetActive(false);
}

void DataDeleteConfirmation::Close() {
    GetEntity()->SetActive(false);
}

}  // namespace qmx
