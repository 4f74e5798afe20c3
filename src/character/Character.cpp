/*
 * Registers both character components and shows one accessory by switching entities on or off.
 */
#include "character/Character.h"

#include "platform/core/Entity.h"

namespace qmx {

QMX_REGISTER_COMPONENT(Character)
QMX_REGISTER_COMPONENT(CharacterAccessories)

void Character::SetupAccesory(int index) {
    // Null references are skipped; an index past the end matches none, so all go inactive.
    for (size_t i = 0; i < accessories.size(); ++i)
        if (CharacterAccessories* a = accessories[i].Get())
            a->GetEntity()->SetActive(static_cast<int>(i) == index);
}

}  // namespace qmx
