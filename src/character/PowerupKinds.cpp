// The three small power-ups; the magnet has its own file.
#include "character/CharacterCollider.h"

#include "character/CharacterInputController.h"
#include "character/ExtraLife.h"
#include "character/Invincibility.h"
#include "character/Score2Multiplier.h"
#include "platform/core/Saturate.h"
#include "platform/data/ComponentType.h"

namespace qmx {

QMX_REGISTER_COMPONENT(Score2Multiplier)
QMX_REGISTER_COMPONENT(Invincibility)
QMX_REGISTER_COMPONENT(ExtraLife)

void Score2Multiplier::Started(CharacterInputController& controller) {
    // The base call comes first for the shared sound and particle; the timer is then set back to
    // zero, so the full duration counts from here.
    Consumable::Started(controller);
    ResetTime();
    if (RunControl* track = controller.runControl())
        track->AddMultiplierModifier(this, &Score2Multiplier::MultiplyModify);
}

void Score2Multiplier::Ended(CharacterInputController& controller) {
    Consumable::Ended(controller);
    // The modifier was registered under this object's address, so it has to be taken off before
    // the power-up is destroyed, or the track would keep a dangling key.
    if (RunControl* track = controller.runControl()) track->RemoveMultiplierModifier(this);
}

void Invincibility::Started(CharacterInputController& controller) {
    Consumable::Started(controller);
    if (CharacterCollider* c = controller.characterCollider.Get()) c->SetInvincible(duration);
}

void Invincibility::Tick(CharacterInputController& controller) {
    Consumable::Tick(controller);
    // Set again on every tick: if two of these overlap, the one that ends first clears the flag,
    // and the other's next tick restores it.
    if (CharacterCollider* c = controller.characterCollider.Get()) c->SetInvincibleExplicit(true);
}

void Invincibility::Ended(CharacterInputController& controller) {
    Consumable::Ended(controller);
    if (CharacterCollider* c = controller.characterCollider.Get()) c->SetInvincibleExplicit(false);
}

void ExtraLife::Started(CharacterInputController& controller) {
    Consumable::Started(controller);
    // With two lives this gives a third; with three it gives ten fruit instead, and a total near
    // the integer limit stops there rather than wrapping.
    if (controller.currentLife() < k_MaxLives)
        controller.SetCurrentLife(controller.currentLife() + 1);
    else
        controller.SetCoins(SaturatingAdd(controller.coins(), k_CoinValue));
}

}  // namespace qmx
