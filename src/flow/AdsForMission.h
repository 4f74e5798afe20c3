#pragma once
// "Add mission" in a free slot of the mission panel: shown exactly while a rewarded advert is
// ready; an advert watched to the end adds one mission, saves and rebuilds the panel. Every
// result, whatever it is, is reported as "ad_play" with the count of results so far.
#include "platform/data/ComponentType.h"
#include "platform/services/Advertisement.h"

namespace qmx {

class MissionUI;

class AdsForMission : public Component {
    QMX_COMPONENT(AdsForMission)
public:
    Ref<MissionUI> missionUI;
    Ref<Entity> addButton;  // a child: this component keeps running while it is hidden

    static void DeclareSettings(Settings<AdsForMission>& s) {
        s.Field("missionUI", &AdsForMission::missionUI)
            .Field("addButton", &AdsForMission::addButton);
    }

    // Advert results received in this process.
    static int32_t shown;

    void ShowAds();
    void HandleShowResult(ShowResult result);
    void AddNewMission();

protected:
    void Awake() override;
    void Update() override;

private:
    // The result may come after this slot was rebuilt away; the panel still gets the mission.
    static void Handle(ShowResult result, MissionUI* ui);
    static void AddMissionTo(MissionUI* ui);
    bool m_Wired = false;
};

}  // namespace qmx
