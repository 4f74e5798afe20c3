/*
 * Loads the themes pack by pack into one list that every lookup shares. The list exists from the
 * start of the load, but loaded turns true only after the last pack, so a lookup in between sees
 * the themes added so far. Reset clears both, which lets a new load run.
 */
#include "track/ThemeDatabase.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/data/AssetPacks.h"
#include "track/ThemeData.h"

namespace qmx {
namespace {
struct Catalog {
    std::unique_ptr<std::vector<ThemeDatabase::Entry>> map;
    bool loaded = false;
};
Catalog& C() {
    static Catalog c;
    return c;
}
// The pointer leads into the vector, so a later push_back or Reset can leave it dangling; the
// callers here use it at once.
ThemeDatabase::Entry* Find(const std::string& name) {
    if (!C().map) return nullptr;
    for (auto& e : *C().map)
        if (e.name == name) return &e;
    return nullptr;
}
// The track needs at least one zone, and no zone may be empty (it draws from each).
bool Playable(const ThemeData& t, const std::string& pack) {
    bool ok = !t.zones.empty();
    for (const ThemeZone& z : t.zones) ok = ok && !z.templateList.empty();
    if (!ok)
        Log::Error("Theme '" + t.themeName + "' (pack " + pack +
                   ") has no zones or an empty zone: skipped");
    return ok;
}
}  // namespace

ThemeData* ThemeDatabase::GetThemeData(const std::string& type) {
    Entry* e = Find(type);
    return e ? e->theme : nullptr;
}

const std::vector<ThemeDatabase::Entry>& ThemeDatabase::dictionnary() {
    // Returned while there is no map, so callers can loop without a check; RunProfile reads an
    // empty catalog as one not loaded yet.
    static const std::vector<Entry> empty;
    return C().map ? *C().map : empty;
}

bool ThemeDatabase::loaded() {
    return C().loaded;
}
bool ThemeDatabase::exists() {
    return C().map != nullptr;
}

Routine ThemeDatabase::LoadDatabase(std::vector<std::string> packages) {
    // The map marks a load as begun: a second call ends here, even while the first still waits for
    // a pack.
    if (C().map) co_return;
    C().map = std::make_unique<std::vector<Entry>>();
    for (const std::string& pack : packages) {
        auto op = AssetPacks::LoadAssetAsync<ThemeData>(pack, "themeData");
        co_await WaitFor(op);
        ThemeData* t = op->Asset<ThemeData>();
        // A pack without a playable theme costs only itself; the loop goes on to the next.
        if (!t || !Playable(*t, pack)) continue;
        if (Find(t->themeName)) {
            Log::Error("Theme '" + t->themeName + "' is defined twice (pack " + pack +
                       "): the theme catalog stops loading");
            co_return;
        }
        C().map->push_back({t->themeName, t});
    }
    C().loaded = true;
}

void ThemeDatabase::Reset() {
    C().map.reset();
    C().loaded = false;
}

}  // namespace qmx
