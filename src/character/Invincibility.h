/*
 * Adds invincibility to the timed base effect by switching it on the character's collider: set in
 * Started, renewed in Tick and withdrawn in Ended, each after the base version has run.
 */
#pragma once
// "Invincible": obstacles are ignored and the character blinks for the power-up's duration.
#include "character/Consumable.h"

namespace qmx {

class Invincibility : public Consumable {
    QMX_COMPONENT(Invincibility)
    ConsumableType GetConsumableType() const override { return ConsumableType::INVINCIBILITY; }
    std::string GetConsumableName() const override { return "Invincible"; }
    int32_t GetPrice() const override { return 500; }
    int32_t GetPremiumCost() const override { return 5; }
    void Started(CharacterInputController& controller) override;
    void Tick(CharacterInputController& controller) override;
    void Ended(CharacterInputController& controller) override;

    // Has no settings beyond the shared ones; the blink and immunity last for the shared
    // `duration`.
    static void DeclareSettings(Settings<Invincibility>& s) { DeclareConsumable(s); }
};

}  // namespace qmx
