/*
 * Holds one process-wide catalog that LoadDatabase fills pack by pack and the lookups search by
 * name. Loading pauses at each pack, so readers can meet a partly filled catalog: exists() is
 * already true while loaded() is still false.
 */
#include "character/CharacterDatabase.h"

#include <memory>

#include "character/Character.h"
#include "platform/core/Log.h"
#include "platform/data/AssetPacks.h"
#include "platform/data/Template.h"

namespace qmx {
namespace {
struct Catalog {
    std::unique_ptr<std::vector<CharacterDatabase::Entry>> map;  // null until loading starts
    bool loaded = false;
};
Catalog& C() {
    static Catalog c;
    return c;
}
const std::vector<CharacterDatabase::Entry>& Empty() {
    static const std::vector<CharacterDatabase::Entry> e;
    return e;
}
// The result points into the vector, and a later push_back may move the entries, so callers take
// what they need from it at once.
const CharacterDatabase::Entry* Find(const std::string& name) {
    if (!C().map) return nullptr;
    for (const auto& e : *C().map)
        if (e.name == name) return &e;
    return nullptr;
}
}  // namespace

Character* CharacterDatabase::GetCharacter(const std::string& type) {
    const Entry* e = Find(type);
    return e ? e->character : nullptr;
}

const Template* CharacterDatabase::GetCharacterTemplate(const std::string& type) {
    const Entry* e = Find(type);
    return e ? e->tmpl : nullptr;
}

const std::vector<CharacterDatabase::Entry>& CharacterDatabase::dictionary() {
    return C().map ? *C().map : Empty();
}

bool CharacterDatabase::loaded() {
    return C().loaded;
}
bool CharacterDatabase::exists() {
    return C().map != nullptr;
}

// The pack list is taken by value so that it lives in the coroutine across the waits.
Routine CharacterDatabase::LoadDatabase(std::vector<std::string> packages) {
    if (C().map) co_return;  // a second load finds the catalog already there
    // Created before the first wait, so a second call made during loading returns at once; only
    // loaded() tells that the work is finished.
    C().map = std::make_unique<std::vector<Entry>>();
    for (const std::string& pack : packages) {
        auto op = AssetPacks::LoadTemplateAsync(pack, "character");
        co_await WaitFor(op);
        const Template* t = op->Asset<Template>();
        Character* c = t ? t->Root()->GetComponent<Character>() : nullptr;
        if (!c) continue;  // a pack without a character is skipped silently
        if (!Character::NameFault(*c).empty()) continue;  // its load said why, once
        // If the second of three packs repeats a name, the first stays findable, the third is not
        // loaded and loaded() stays false.
        if (Find(c->characterName)) {
            Log::Error("Character '" + c->characterName + "' is defined twice (pack " + pack +
                       "): the character catalog stops loading");
            co_return;
        }
        C().map->push_back({c->characterName, c, t});
    }
    C().loaded = true;
}

void CharacterDatabase::Reset() {
    C().map.reset();
    C().loaded = false;
}

}  // namespace qmx
