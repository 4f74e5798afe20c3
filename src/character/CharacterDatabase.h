#pragma once
// The class-wide character catalog, filled once per process from the character packs
// (AssetPackDatabaseHandler). Entries keep the order of the packs in the manifest.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"

namespace qmx {

class Character;
class Template;

class CharacterDatabase {
public:
    struct Entry {
        std::string name;
        Character* character = nullptr;  // the template's record (read only)
        const Template* tmpl = nullptr;  // what a model is made from
    };

    // Null when loading has not begun or no pack supplied that name.
    static Character* GetCharacter(const std::string& type);
    static const Template* GetCharacterTemplate(const std::string& type);
    // Every loaded character, in manifest order (empty before loading).
    static const std::vector<Entry>& dictionary();
    static bool loaded();
    // Whether the map exists (loading has begun).
    static bool exists();

    static Routine LoadDatabase(std::vector<std::string> packages);

    // Forgets everything (tests).
    static void Reset();
};

}  // namespace qmx
