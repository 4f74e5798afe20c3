#pragma once
// Loads the character and theme catalogs from the asset packs, over several frames, on a
// routine host that outlives scene changes. Calling Load again is harmless: the catalogs'
// own routines find their maps already made and end at once.
#include "platform/core/Routine.h"

namespace qmx {

class AssetPackDatabaseHandler {
public:
    static void Load();
    static Routine AsyncLoad();
};

}  // namespace qmx
