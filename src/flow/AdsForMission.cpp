/*
 * Turns a click on the add button into a rewarded advert and its result into a mission. ShowAds
 * hands the advert a callback that ends in Handle, which counts and reports the result and, for a
 * finished advert, goes on to AddMissionTo. Those two steps are static and take the panel as an
 * argument, so they work after this component is gone.
 */
#include "flow/AdsForMission.h"

#include "flow/MissionUI.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"
#include "track/TrackManager.h"

namespace qmx {

QMX_REGISTER_COMPONENT(AdsForMission)

int32_t AdsForMission::shown = 0;

namespace {
const char* const k_Placement = "rewardedVideo";
}

void AdsForMission::Awake() {
    // Keeps a repeated Awake from adding a second listener, which would call ShowAds twice per
    // click.
    if (m_Wired) return;
    m_Wired = true;
    Ref<AdsForMission> self(this);
    if (Entity* e = addButton.Get())
        if (Button* b = e->GetComponent<Button>())
            b->AddListener([self] {
                if (AdsForMission* a = self.Get()) a->ShowAds();
            });
}

void AdsForMission::Update() {
    Entity* button = addButton.Get();
    if (!button) return;
    bool ready = Advertisement::IsReady(k_Placement);
    if (button->ActiveSelf() != ready) button->SetActive(ready);
}

void AdsForMission::ShowAds() {
    // Readiness can lapse between the last Update and the click, so it is checked again.
    if (!Advertisement::IsReady(k_Placement) || Advertisement::isShowing()) return;
    Ref<AdsForMission> self(this);
    Ref<MissionUI> ui = missionUI;
    Advertisement::Show(k_Placement, {[self, ui](ShowResult r) {
                            if (AdsForMission* a = self.Get())
                                a->HandleShowResult(r);
                            else
                                Handle(r, ui.Get());
                        }});
}

void AdsForMission::HandleShowResult(ShowResult result) {
    Handle(result, missionUI.Get());
}

void AdsForMission::Handle(ShowResult result, MissionUI* ui) {
    // Counted before the report, so the first result is sent as 1. Failed and skipped adverts
    // count too.
    shown += 1;
    TrackManager* track = TrackManager::instance();
    GameAnalytics::AdPlay(track ? track->worldDistance() : 0.0f, result == ShowResult::Skipped,
                          shown);
    switch (result) {
        case ShowResult::Failed:
            Log::Error("The ad failed to be shown.");
            break;
        case ShowResult::Skipped:
            Log::Info("The ad was skipped before reaching the end.");
            break;
        case ShowResult::Finished:
            AddMissionTo(ui);
            break;
    }
}

void AdsForMission::AddNewMission() {
    AddMissionTo(missionUI.Get());
}

void AdsForMission::AddMissionTo(MissionUI* ui) {
    PlayerData& profile = PlayerData::Get();
    profile.AddMission();
    // Saved before the panel is touched, so the mission is kept even when the panel no longer
    // exists.
    profile.Save();
    if (ui) ui->Open();
}

}  // namespace qmx
