#pragma once
// One row of the mission panel: the mission's description and reward; a complete mission shows
// "Claim" on the completed colour, an incomplete one its progress ("12 / 20", whole numbers,
// for every kind) and a bar filled as far, on the other colour, with "Skip" beside it: a new
// mission in its place for premium (PlayerData::SkipPrice), greyed out while the player has too
// little.
#include <glm/glm.hpp>

#include "platform/data/ComponentType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qmx {

class MissionBase;
class MissionUI;

class MissionEntry : public Component {
    QMX_COMPONENT(MissionEntry)
public:
    Ref<Text> descText;
    Ref<Text> rewardText;
    Ref<Button> claimButton;
    Ref<Button> skipButton;  // optional: its own Text shows the price
    Ref<Text> progressText;
    Ref<RectTransform> progressFill;  // its right edge's anchor is the fraction done
    Ref<UIImage> background;
    glm::vec4 notCompletedColor{1.0f};
    glm::vec4 completedColor{0.26f, 0.69f, 0.28f, 1.0f};

    static void DeclareSettings(Settings<MissionEntry>& s) {
        s.Field("descText", &MissionEntry::descText)
            .Field("rewardText", &MissionEntry::rewardText)
            .Field("claimButton", &MissionEntry::claimButton)
            .Field("skipButton", &MissionEntry::skipButton)
            .Field("progressText", &MissionEntry::progressText)
            .Field("progressFill", &MissionEntry::progressFill)
            .Field("background", &MissionEntry::background)
            .Field("notCompletedColor", &MissionEntry::notCompletedColor)
            .Field("completedColor", &MissionEntry::completedColor);
    }

    // "Claim" claims it through `owner` (which rebuilds its rows).
    void FillWithMission(MissionBase* mission, MissionUI* owner);
    // The progress text of an incomplete mission: "12 / 20".
    static std::string ProgressText(const MissionBase& mission);
    // The skip button's label: "Skip for 3".
    static std::string SkipText(const MissionBase& mission);

private:
    void ShowBar(const MissionBase* mission);  // nullptr: hidden (a complete mission)
};

}  // namespace qmx
