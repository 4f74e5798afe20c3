#include "ui/settings/DataDeleteConfirmation.h"

#include "flow/LoadoutState.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "profile/OnlineSharing.h"
#include "profile/PlayerData.h"
#include "profile/PlayerOptions.h"
#include "services/BoardClient.h"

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
    if (m_LineChanged) {
        SetLine(k_Detail);
        m_LineChanged = false;
    }
    ShowAnswers(true);
}

void DataDeleteConfirmation::Confirm() {
    PlayerData::NewSave();
    if (LoadoutState* loadout = m_LoadoutState.Get()) loadout->Refresh();
    BoardClient* board = BoardClient::Get();
    const std::string key = PlayerOptions::Get().onlineDevice;
    if (!board || key.empty()) {
        GetEntity()->SetActive(false);
        return;
    }
    // This device's runs on the world board go too; the card stays to say how that went.
    // Sharing stops at once; the key is forgotten only once the board has let it go, so that
    // a later "Delete data" can ask again.
    OnlineSharing::Answer(false);
    SetLine("Deleting this device's runs on the world board\u2026");
    ShowAnswers(false);
    Ref<DataDeleteConfirmation> self(this);
    board->SetDevice(key);
    board->DeleteDevice([self](bool ok, const std::string& why) {
        if (ok) OnlineSharing::Forget();
        Log::Info(ok ? "World board: this device's runs are deleted"
                     : "World board: cannot delete this device's runs: " + why);
        if (DataDeleteConfirmation* d = self.Get())
            d->SetLine(ok ? "Deleted here and on the world board."
                          : "Deleted here. The world board cannot be reached (" + why +
                                "): its copy of your runs stays. Delete data again later.");
    });
}

void DataDeleteConfirmation::SetLine(const std::string& line) {
    if (Entity* e = GetEntity()->FindChild("Card/Detail"))
        if (Text* t = e->GetComponent<Text>()) t->text = line;
    m_LineChanged = true;
}

// While the board is asked, the card only says so: "Yes" goes, "No" reads "Close".
void DataDeleteConfirmation::ShowAnswers(bool shown) {
    if (Entity* yes = GetEntity()->FindChild("Card/Yes")) yes->SetActive(shown);
    if (Entity* no = GetEntity()->FindChild("Card/No"))
        if (Text* t = no->GetComponentInChildren<Text>(true)) t->text = shown ? "No" : "Close";
}

void DataDeleteConfirmation::Deny() {
    GetEntity()->SetActive(false);
}

void DataDeleteConfirmation::Close() {
    GetEntity()->SetActive(false);
}

}  // namespace qmx
