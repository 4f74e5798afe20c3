#pragma once
// The record of a playable character: on the root of every character template (the
// "character" asset of a character pack) and so on every model made from one.
#include <string>
#include <vector>

#include "character/CharacterAccessories.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/ComponentType.h"
#include "profile/Price.h"

namespace qmx {

class Character : public Component {
    QMX_COMPONENT(Character)
    std::string characterName;
    int32_t cost = 0;
    int32_t premiumCost = 0;
    // The accessory entities of the model, addressed by index.
    std::vector<Ref<CharacterAccessories>> accessories;
    Ref<Animator> animator;  // the model's animation controller
    std::string icon;        // image for menus
    AudioClipPtr jumpSound;
    AudioClipPtr hitSound;
    AudioClipPtr deathSound;

    // What is wrong with the record's name (empty, or not printable text), or nothing. A
    // character whose name is at fault is not in the catalog.
    static std::string NameFault(const Character& c);

    // Shows only the accessory at this index (all hidden for -1).
    void SetupAccesory(int index);

    static void DeclareSettings(Settings<Character>& s) {
        s.Field("characterName", &Character::characterName)
            .Check("characterName", &Character::NameFault,
                   [](Character& c) { c.characterName.clear(); })
            .Field("cost", &Character::cost, k_NoCredit)
            .Field("premiumCost", &Character::premiumCost, k_NoCredit)
            .Field("accessories", &Character::accessories)
            .Field("animator", &Character::animator)
            .Field("icon", &Character::icon)
            .Field("jumpSound", &Character::jumpSound)
            .Field("hitSound", &Character::hitSound)
            .Field("deathSound", &Character::deathSound);
    }
};

}  // namespace qmx
