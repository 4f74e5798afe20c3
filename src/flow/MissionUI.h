#pragma once
// The mission panel ("MissionPopup"): three slots, one row per mission of the profile in its
// order and "Add mission" (a rewarded advert) in each free slot; "Claim" on a complete row pays
// its premium, brings the list back to two and saves; "Skip" on an incomplete one trades premium
// for a new mission; "Close" hides the panel. Opened by the
// loadout's "Missions" and by the results after a run that completed a mission.
#include "platform/data/ComponentType.h"
#include "platform/data/TemplateRef.h"
#include "platform/ui/Button.h"

namespace qmx {

class MissionBase;

class MissionUI : public Component {
    QMX_COMPONENT(MissionUI)
public:
    static constexpr int k_Slots = 3;

    Ref<Entity> missionPlace;              // the rows' container
    TemplateRef missionEntryTemplate;      // a row: MissionEntry
    TemplateRef addMissionButtonTemplate;  // a free slot: AdsForMission
    Ref<Button> closeButton;

    static void DeclareSettings(Settings<MissionUI>& s) {
        s.Field("missionPlace", &MissionUI::missionPlace)
            .Field("missionEntryTemplate", &MissionUI::missionEntryTemplate)
            .Field("addMissionButtonTemplate", &MissionUI::addMissionButtonTemplate)
            .Field("closeButton", &MissionUI::closeButton);
    }

    // Shows the panel and rebuilds its rows from the profile.
    void Open();
    void Claim(MissionBase* mission);
    // Pays the profile's skip price for a new mission in its place (refused without the
    // premium), then rebuilds the rows.
    void Skip(MissionBase* mission);
    void Close();

protected:
    void Awake() override;

private:
    bool m_Wired = false;
};

}  // namespace qmx
