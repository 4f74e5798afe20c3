#pragma once
// "x2": doubles the score multiplier while active, through the track manager's chain of
// multiplier functions. Two doublers never stack (a second one only restarts the first).
#include "character/Consumable.h"

namespace qmx {

class Score2Multiplier : public Consumable {
    QMX_COMPONENT(Score2Multiplier)
    ConsumableType GetConsumableType() const override { return ConsumableType::SCORE_MULTIPLAYER; }
    std::string GetConsumableName() const override { return "x2"; }
    int32_t GetPrice() const override { return 500; }
    int32_t GetPremiumCost() const override { return 0; }
    void Started(CharacterInputController& controller) override;
    void Ended(CharacterInputController& controller) override;

    static int32_t MultiplyModify(int32_t multiplier) { return multiplier * 2; }

    static void DeclareSettings(Settings<Score2Multiplier>& s) { DeclareConsumable(s); }
};

}  // namespace qmx
