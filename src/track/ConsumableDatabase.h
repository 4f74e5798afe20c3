#pragma once
// The power-up catalog: the templates of every kind (`consumbales`, in the order the track
// draws from) and a class-wide map by type, built by the first `Load` of the process and kept
// from then on. It sits beside the runner scene's game manager, which loads it when it
// becomes active, and hands itself to the track manager that places power-ups from it. The
// power-ups themselves (character/) know nothing of it.
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/data/ComponentMacro.h"
#include "platform/data/TemplateRef.h"
#include "profile/ConsumableType.h"
#include "track/PowerupCatalog.h"

namespace qmx {

class Consumable;
class TrackManager;

class ConsumableDatabase : public Component, public PowerupCatalog {
    QMX_COMPONENT(ConsumableDatabase)
    std::vector<TemplateRef> consumbales;
    // The track manager that places power-ups from this catalog (optional).
    Ref<TrackManager> trackManager;

    // Out of line: the track manager's header includes the character's.
    static void DeclareSettings(Settings<ConsumableDatabase>& s);

    // Builds the class-wide map from this catalog unless one exists already; hands the
    // catalog to `trackManager`.
    void Load();
    // The template of that type, or null (also before any Load).
    static const Template* GetConsumbale(ConsumableType type);
    // The power-up component of that type's template, or null.
    static const Consumable* GetConsumablePrototype(ConsumableType type);
    static bool exists() { return s_ConsumablesDict != nullptr; }
    static void Reset();  // tests: templates do not outlive their library

    // What the track's collectible placement reads.
    int PowerupCount() const override { return static_cast<int>(consumbales.size()); }
    bool CanBeSpawned(int index) const override;
    const Template* PowerupTemplate(int index) const override;

protected:
    void OnDestroy() override;

private:
    static std::unique_ptr<std::map<ConsumableType, const Template*>> s_ConsumablesDict;
};

}  // namespace qmx
