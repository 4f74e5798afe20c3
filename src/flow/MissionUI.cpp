#include "flow/MissionUI.h"

#include "flow/AdsForMission.h"
#include "flow/MissionEntry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "profile/PlayerData.h"

namespace qmx {

QMX_REGISTER_COMPONENT(MissionUI)

namespace {
// "MissionEntry0", "AddMissionSlot2": each row has a path of its own for the tools that read
// what the screen drew.
void NameBySlot(Entity& row, int slot) {
    row.name += std::to_string(slot);
}
}  // namespace

void MissionUI::Awake() {
    // A second Awake must not add a second listener to the close button.
    if (m_Wired) return;
    m_Wired = true;
    Ref<MissionUI> self(this);
    if (Button* close = closeButton.Get())
        close->AddListener([self] {
            if (MissionUI* ui = self.Get()) ui->Close();
        });
}

void MissionUI::Open() {
    GetEntity()->SetActive(true);
    Entity* place = missionPlace.Get();
    if (!place) {
        Log::Error("MissionUI '" + GetEntity()->name + "': no missionPlace");
        return;
    }
    // The old rows go now from the layout, at the frame's end from the world.
    for (Entity* row : place->Children()) {
        row->SetActive(false);
        Destroy(row);
    }
    PlayerData& profile = PlayerData::Get();
    // Assist may have been switched on since the list was dealt: the panel never offers a
    // mission the player cannot complete.
    if (profile.FitMissionsToOptions()) profile.Save();
    Scene* scene = place->GetScene();
    for (int i = 0; i < k_Slots; ++i) {
        if (i < static_cast<int>(profile.missions.size())) {
            if (!missionEntryTemplate) continue;
            Entity* row = scene->Instantiate(*missionEntryTemplate.Get(), place);
            NameBySlot(*row, i);
            if (MissionEntry* entry = row->GetComponent<MissionEntry>())
                entry->FillWithMission(profile.missions[i].get(), this);
        } else {
            if (!addMissionButtonTemplate) continue;
            Entity* slot = scene->Instantiate(*addMissionButtonTemplate.Get(), place);
            NameBySlot(*slot, i);
            if (AdsForMission* ads = slot->GetComponent<AdsForMission>()) ads->missionUI = this;
        }
    }
}

// Called from inside a row's own button listener; Open hides that row at once but destroys it only
// at the frame's end.
void MissionUI::Claim(MissionBase* mission) {
    PlayerData::Get().ClaimMission(mission);
    Open();
}

void MissionUI::Skip(MissionBase* mission) {
    if (!PlayerData::Get().SkipMission(mission)) return;
    Open();
}

void MissionUI::Close() {
    GetEntity()->SetActive(false);
}

}  // namespace qmx
