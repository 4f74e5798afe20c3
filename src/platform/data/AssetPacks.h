#pragma once
// The asset-pack manager. Packs live under a base location
// (Application::contentPath + "/AssetBundles/" + Application::platform); its "manifest.json"
// lists them: {"packs": ["characters/redmond", "themes/day", ...]}. A pack NAME is the folder
// BASE/NAME/ holding "pack.json" ({"assets": {ASSET_NAME: value, ...}}) and optionally
// "templates/**/T.json", which become findable by name in the TemplateLibrary when the pack
// is first opened.
//
// Loads are asynchronous and spread over frames: a request opens its pack on one frame and
// builds the asset on a later one, then completes. Assets stay in memory for the life of the
// process (a second load of the same asset gives the same object). An asset the pack does not
// hold gives nothing, silently; a pack that cannot be read or an asset with errors gives
// nothing, with errors naming the file and the field.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/data/FieldTable.h"
#include "platform/data/Template.h"

namespace qmx {

// An asset load in progress; once done, Asset<T>() is the asset or nullptr.
class AssetLoad : public AsyncOperation {
public:
    template <class T>
    T* Asset() const {
        return static_cast<T*>(m_Asset);
    }
    void* RawAsset() const { return m_Asset; }
    // Pack manager side, before Complete.
    void SetAsset(void* asset) { m_Asset = asset; }

private:
    void* m_Asset = nullptr;
};

class AssetPacks {
public:
    static void SetBaseLocation(const std::string& path);
    static const std::string& BaseLocation();
    // Reads the manifest on the next frame. Returns the operation to wait for.
    static std::shared_ptr<AsyncOperation> Initialize();
    // The manifest was read. When it could not be, an error was logged and no pack is listed.
    static bool IsInitialized();
    static const std::vector<std::string>& GetAllPacks();

    // An entity template held by the pack under assetName (an entity object).
    static std::shared_ptr<AssetLoad> LoadTemplateAsync(const std::string& pack,
                                                        const std::string& assetName);
    // A record (a struct with DeclareSettings) held by the pack under assetName.
    template <class T>
    static std::shared_ptr<AssetLoad> LoadAssetAsync(const std::string& pack,
                                                     const std::string& assetName) {
        return Request(pack, assetName, typeid(T).name(), [](const Json& j, LoadContext& ctx) {
            auto record = std::make_shared<T>();
            RecordFields<T>().Load(record.get(), j, ctx);
            return std::shared_ptr<void>(record);
        });
    }

    // Forgets the manifest, opened packs and cached assets (tests).
    static void Reset();

    using Builder = std::shared_ptr<void> (*)(const Json&, LoadContext&);

private:
    static std::shared_ptr<AssetLoad> Request(const std::string& pack, const std::string& asset,
                                              const std::string& kind, Builder build);
};

}  // namespace qmx
