#pragma once
// "Life": one more life when below three, otherwise ten fruit. It acts once, when it starts,
// and then simply stays in the active list for its duration.
#include "character/Consumable.h"
#include "run/RunRules.h"

namespace qmx {

class ExtraLife : public Consumable {
    QMX_COMPONENT(ExtraLife)
    static constexpr int32_t k_MaxLives = RunRules::k_StartingLives;
    static constexpr int32_t k_CoinValue = 10;

    ConsumableType GetConsumableType() const override { return ConsumableType::EXTRALIFE; }
    std::string GetConsumableName() const override { return "Life"; }
    int32_t GetPrice() const override { return 750; }
    int32_t GetPremiumCost() const override { return 5; }
    void Started(CharacterInputController& controller) override;

    static void DeclareSettings(Settings<ExtraLife>& s) { DeclareConsumable(s); }
};

}  // namespace qmx
