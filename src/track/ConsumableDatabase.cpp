/*
 * Serves power-up templates in two ways: by index from this component's own list, for placement on
 * the track, and by type from a map shared by the whole class. Load hands the catalog to the track
 * manager and fills the map, so lookups by type give null until it has run.
 */
#include "track/ConsumableDatabase.h"

#include "character/Consumable.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "track/TrackManager.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ConsumableDatabase)

std::unique_ptr<std::map<ConsumableType, const Template*>> ConsumableDatabase::s_ConsumablesDict;

void ConsumableDatabase::DeclareSettings(Settings<ConsumableDatabase>& s) {
    s.Field("consumbales", &ConsumableDatabase::consumbales)
        .Field("trackManager", &ConsumableDatabase::trackManager);
}

void ConsumableDatabase::Load() {
    // Done before the early return, so that a later catalog still reaches its track manager when
    // the map already exists.
    if (TrackManager* track = trackManager.Get()) track->consumableDatabase = this;
    if (s_ConsumablesDict) return;
    // Made before the loop, so exists() is true after Load even if no template was usable.
    s_ConsumablesDict = std::make_unique<std::map<ConsumableType, const Template*>>();
    for (const TemplateRef& ref : consumbales) {
        const Consumable* c = ref.Prototype<Consumable>();
        if (!c) {
            Log::Error("ConsumableDatabase: template '" + ref.name + "' has no power-up");
            continue;
        }
        // Each type once: the first template of a type is the one kept.
        s_ConsumablesDict->emplace(c->GetConsumableType(), ref.Get());
    }
}

const Template* ConsumableDatabase::GetConsumbale(ConsumableType type) {
    if (!s_ConsumablesDict) return nullptr;
    auto it = s_ConsumablesDict->find(type);
    return it == s_ConsumablesDict->end() ? nullptr : it->second;
}

// Gives the component on the template itself, not on a spawned copy, so it serves for reading a
// type's settings.
const Consumable* ConsumableDatabase::GetConsumablePrototype(ConsumableType type) {
    const Template* t = GetConsumbale(type);
    return t ? t->Root()->GetComponent<Consumable>() : nullptr;
}

// The next Load builds the map afresh.
void ConsumableDatabase::Reset() {
    s_ConsumablesDict.reset();
}

// The index is a position in consumbales, not a ConsumableType. Out of range, or a template
// without a power-up, gives false.
bool ConsumableDatabase::CanBeSpawned(int index) const {
    if (index < 0 || index >= PowerupCount()) return false;
    const Consumable* c = consumbales[static_cast<size_t>(index)].Prototype<Consumable>();
    return c && c->canBeSpawned;
}

const Template* ConsumableDatabase::PowerupTemplate(int index) const {
    if (index < 0 || index >= PowerupCount()) return nullptr;
    return consumbales[static_cast<size_t>(index)].Get();
}

// The link is cleared only if it still points here, so another catalog that has since taken its
// place is kept.
void ConsumableDatabase::OnDestroy() {
    // The track manager must not place from a catalog that is gone.
    if (TrackManager* track = trackManager.Get(); track && track->consumableDatabase == this)
        track->consumableDatabase = nullptr;
}

}  // namespace qmx
