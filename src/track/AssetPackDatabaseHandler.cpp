/*
 * Reads the asset pack manifest, then fills the character catalog and after it the theme catalog.
 * Load starts AsyncLoad on a persistent host entity; AsyncLoad sorts the pack names by prefix and
 * gives each database its own list.
 */
#include "track/AssetPackDatabaseHandler.h"

#include <string>
#include <vector>

#include "character/CharacterDatabase.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetPacks.h"
#include "track/ThemeDatabase.h"

namespace qmx {
namespace {

// Owns the loading routine across scene loads.
class AssetPackLoadHost : public Component {};

// Looks for the host among the persistent roots before making one, so repeated loads share it. One
// already marked for destruction is passed over.
AssetPackLoadHost* Host() {
    Engine& engine = Engine::Current();
    for (Entity* root : engine.PersistentScene()->Roots())
        if (root->name == "AssetPackLoader" && !root->IsDestroyRequested())
            if (auto* h = root->GetComponent<AssetPackLoadHost>()) return h;
    Entity* e = engine.CreateEntity("AssetPackLoader");
    engine.DontDestroyOnLoad(e);
    return e->AddComponent<AssetPackLoadHost>();
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

void AssetPackDatabaseHandler::Load() {
    Host()->StartRoutine(AsyncLoad());
}

Routine AssetPackDatabaseHandler::AsyncLoad() {
    AssetPacks::SetBaseLocation(Application::contentPath + "/AssetBundles/" +
                                Application::platform + "/");
    // Without an operation there is nothing to wait for; in both cases IsInitialized decides
    // whether to go on.
    if (auto op = AssetPacks::Initialize()) co_await WaitFor(op);
    if (!AssetPacks::IsInitialized()) {
        Log::Error("Asset packs: the manifest could not be read; no catalog is loaded");
        co_return;
    }
    std::vector<std::string> characters, themes;
    for (const std::string& name : AssetPacks::GetAllPacks()) {
        if (StartsWith(name, "characters/"))
            characters.push_back(name);
        else if (StartsWith(name, "themes/"))
            themes.push_back(name);
    }
    // The themes start only once the characters' routine has finished.
    co_await CharacterDatabase::LoadDatabase(characters);
    co_await ThemeDatabase::LoadDatabase(themes);
}

}  // namespace qmx
