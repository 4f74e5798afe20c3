#pragma once
// The class-wide theme catalog, filled once per process from the theme packs
// (AssetPackDatabaseHandler). Entries keep the order of the packs in the manifest.
#include <string>
#include <vector>

#include "platform/core/Routine.h"

namespace qmx {

struct ThemeData;

class ThemeDatabase {
public:
    struct Entry {
        std::string name;
        ThemeData* theme = nullptr;  // read only
    };
    static ThemeData* GetThemeData(const std::string& type);
    static const std::vector<Entry>& dictionnary();
    static bool loaded();
    static bool exists();

    static Routine LoadDatabase(std::vector<std::string> packages);
    static void Reset();  // tests
};

}  // namespace qmx
