#pragma once
// The player's level on the menus: the profile's rank shown as "Level N" (a new player is at
// level 1) with what the next one takes, "Next: a 600 m run" (the rank rises when one run goes
// past 300 m times the next rank). Template "PlayerLevel"; it follows the profile by itself.
#include <cstdint>
#include <string>

#include "platform/data/ComponentType.h"
#include "platform/ui/Text.h"

namespace qmx {

class PlayerLevel : public Component {
    QMX_COMPONENT(PlayerLevel)
public:
    Ref<Text> levelText;
    Ref<Text> nextText;

    static void DeclareSettings(Settings<PlayerLevel>& s) {
        s.Field("levelText", &PlayerLevel::levelText).Field("nextText", &PlayerLevel::nextText);
    }

    // "Level 1" for rank 0; a rank read from a damaged file below 0 reads as 0.
    static std::string LevelLine(int32_t rank);
    // "Next: a 300 m run" for rank 0; "Top level" when the rank can rise no more.
    static std::string NextLine(int32_t rank);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Show();
    int64_t m_Shown = -1;  // the rank on screen (-1: none yet)
};

}  // namespace qmx
