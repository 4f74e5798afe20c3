/*
 * Registers the character components, checks a character's name and switches the model's
 * accessories.
 */
#include "character/Character.h"

#include "platform/core/Entity.h"
#include "platform/core/PrintableText.h"

namespace qmx {

QMX_REGISTER_COMPONENT(Character)
QMX_REGISTER_COMPONENT(CharacterAccessories)

std::string Character::NameFault(const Character& c) {
    if (c.characterName.empty()) return "a character needs a name";
    // Counts bytes, not letters: an accented letter in UTF-8 takes two or more.
    if (c.characterName.size() > 64) return "a character's name is at most 64 bytes";
    std::string fault = PrintableTextFault(c.characterName);
    return fault.empty() ? fault : "the name " + fault;
}

void Character::SetupAccesory(int index) {
    // An index that matches no accessory hides them all; empty references are skipped.
    for (size_t i = 0; i < accessories.size(); ++i)
        if (CharacterAccessories* a = accessories[i].Get())
            a->GetEntity()->SetActive(static_cast<int>(i) == index);
}

}  // namespace qmx
