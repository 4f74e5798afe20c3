#pragma once
// An accessory of a character model (a hat, a scarf): on the accessory's own entity.
// The profile records an owned one as characterName + ":" + accessoryName.
#include <string>

#include "platform/data/ComponentType.h"
#include "profile/Price.h"

namespace qmx {

class CharacterAccessories : public Component {
    QMX_COMPONENT(CharacterAccessories)
    std::string accessoryName;
    int32_t cost = 0;
    int32_t premiumCost = 0;
    std::string accessoryIcon;

    static void DeclareSettings(Settings<CharacterAccessories>& s) {
        s.Field("accessoryName", &CharacterAccessories::accessoryName)
            .Field("cost", &CharacterAccessories::cost, k_NoCredit)
            .Field("premiumCost", &CharacterAccessories::premiumCost, k_NoCredit)
            .Field("accessoryIcon", &CharacterAccessories::accessoryIcon);
    }
};

}  // namespace qmx
