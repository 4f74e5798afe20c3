/*
 * Fills one row of the mission panel from a mission and wires its buttons. The mission's
 * completeness picks one of two looks: claim button without progress, or progress text and bar
 * with the skip button. A click does not change the row itself: it goes to the owning panel, whose
 * Open() discards the rows and instantiates new ones, so each row is filled once, right after it
 * is created.
 */
#include "flow/MissionEntry.h"

#include <algorithm>

#include "flow/MissionUI.h"
#include "missions/MissionBase.h"
#include "platform/core/Digits.h"
#include "profile/PlayerData.h"

namespace qmx {

QMX_REGISTER_COMPONENT(MissionEntry)

std::string MissionEntry::ProgressText(const MissionBase& mission) {
    // Whole numbers, the fraction dropped: 12.7 of 20 reads "12 / 20".
    return GroupedDigits(static_cast<int64_t>(mission.progress)) + " / " +
           GroupedDigits(static_cast<int64_t>(mission.max));
}

void MissionEntry::ShowBar(const MissionBase* mission) {
    RectTransform* fill = progressFill.Get();
    // The bar is the fill's parent, so switching it off hides the track and the fill together.
    Entity* bar = fill ? fill->GetEntity()->Parent() : nullptr;
    if (!bar) return;
    bar->SetActive(mission != nullptr);
    if (!mission) return;
    // A target read from a damaged file may be 0 or not a number: an empty bar then.
    const float f = mission->max > 0.0f ? mission->progress / mission->max : 0.0f;
    // Only NaN fails f == f, and clamp would let it through. Progress 25 of 20 gives 1.25, held at
    // 1 so the fill stays inside the bar.
    fill->anchorMax.x = f == f ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
}

std::string MissionEntry::SkipText(const MissionBase& mission) {
    return "Skip for " + std::to_string(PlayerData::SkipPrice(mission));
}

void MissionEntry::FillWithMission(MissionBase* mission, MissionUI* owner) {
    if (!mission) return;
    if (Text* t = descText.Get()) t->text = mission->GetMissionDesc();
    if (Text* t = rewardText.Get()) t->text = std::to_string(mission->reward);
    Button* claim = claimButton.Get();
    Text* progress = progressText.Get();
    UIImage* back = background.Get();
    const glm::vec4 white(1.0f), black(0.0f, 0.0f, 0.0f, 1.0f);
    if (Button* skip = skipButton.Get()) {
        const bool offered = !mission->isComplete();
        skip->GetEntity()->SetActive(offered);
        if (offered) {
            skip->interactable = PlayerData::Get().premium >= PlayerData::SkipPrice(*mission);
            if (Text* label = skip->GetEntity()->GetComponent<Text>())
                label->text = SkipText(*mission);
            // The panel is looked up again at click time and may be gone by then; the mission is a
            // bare pointer owned by the profile's list.
            Ref<MissionUI> panel(owner);
            skip->AddListener([panel, mission] {
                if (MissionUI* ui = panel.Get()) ui->Skip(mission);
            });
        }
    }
    if (mission->isComplete()) {
        if (claim) {
            claim->GetEntity()->SetActive(true);
            Ref<MissionUI> panel(owner);
            claim->AddListener([panel, mission] {
                if (MissionUI* ui = panel.Get()) ui->Claim(mission);
            });
        }
        if (progress) progress->GetEntity()->SetActive(false);
        ShowBar(nullptr);
        if (back) back->color = completedColor;
        for (Text* t : {progress, descText.Get(), rewardText.Get()})
            if (t) t->color = white;
    } else {
        if (claim) claim->GetEntity()->SetActive(false);
        if (progress) {
            progress->GetEntity()->SetActive(true);
            progress->color = black;
            progress->text = ProgressText(*mission);
        }
        ShowBar(mission);
        if (back) back->color = notCompletedColor;
        // The completed colour serves here as text colour; the reward text keeps its template's
        // colour.
        if (Text* t = descText.Get()) t->color = completedColor;
    }
}

}  // namespace qmx
