/*
 * Serves asset requests from a queue, a step per frame, out of JSON packs on disk. Initialize and
 * Request only record work in the shared state and join the engine; AssetPackSystem::EndFrame does
 * the reading. A pending manifest goes first, then the request at the front of the queue, which
 * takes one frame to open its pack and another to build its asset. Opened packs and built assets
 * are cached in the state, and callers follow progress through the operation they were handed.
 */
#include "platform/data/AssetPacks.h"

#include <deque>
#include <filesystem>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"

namespace qmx {
namespace {

// Failed is kept apart from None so that Initialize does not read a bad manifest again.
enum class ManifestState { None, Pending, Read, Failed };

struct Pack {
    bool readable = false;
    std::string file;
    Json assets;
};

struct Pending {
    std::string pack, asset, kind;
    AssetPacks::Builder build = nullptr;  // nullptr: an entity template
    std::shared_ptr<AssetLoad> op;
    // Set once the request has had its opening frame; the next step builds the asset.
    bool opened = false;
};

struct State {
    std::string base;
    ManifestState manifest = ManifestState::None;
    std::shared_ptr<AsyncOperation> manifestOp;
    std::vector<std::string> packs;
    std::map<std::string, Pack> opened;
    // These pointers own the assets; an AssetLoad holds only a bare pointer to one.
    std::map<std::string, std::shared_ptr<void>> assets;  // pack \n asset \n kind
    std::deque<Pending> queue;
};

State& S() {
    static State s;
    return s;
}

void ReadManifest() {
    State& s = S();
    std::string path = s.base + "/manifest.json";
    s.packs.clear();
    auto json = LoadJsonFile(path);  // logs what is wrong with the file
    if (!json || !json->is_object() || !json->contains("packs") || !(*json)["packs"].is_array()) {
        if (json) Log::Error(path + ": field 'packs': expected a list of pack names");
        Log::Error("The asset-pack manifest could not be read: " + path);
        s.manifest = ManifestState::Failed;
        return;
    }
    // A bad entry is logged and skipped; the rest still count and the manifest ends up Read.
    for (const Json& p : (*json)["packs"]) {
        if (!p.is_string()) {
            Log::Error(path + ": field 'packs': expected pack names (strings)");
            continue;
        }
        s.packs.push_back(p.get<std::string>());
    }
    s.manifest = ManifestState::Read;
}

Pack& Open(const std::string& name) {
    State& s = S();
    auto it = s.opened.find(name);
    if (it != s.opened.end()) return it->second;
    // The entry goes in before anything is read, so a pack that fails stays cached as unreadable
    // and its errors are logged once. References into a std::map survive later insertions, so the
    // returned one stays good until the map is cleared.
    Pack& p = s.opened[name];
    std::string dir = s.base + "/" + name;
    p.file = dir + "/pack.json";
    auto json = LoadJsonFile(p.file);
    if (!json) return p;
    if (!json->is_object() || !json->contains("assets") || !(*json)["assets"].is_object()) {
        Log::Error(p.file + ": field 'assets': expected an object of named assets");
        return p;
    }
    // An unknown key is logged but does not make the pack unreadable.
    for (auto k = json->begin(); k != json->end(); ++k)
        if (k.key() != "assets") Log::Error(p.file + ": field '" + k.key() + "': unknown key");
    p.assets = std::move((*json)["assets"]);
    p.readable = true;
    // The pack's own templates become findable by name.
    std::error_code ec;
    // The folder is optional; passing ec makes a missing one a plain false, not an exception.
    // Templates are named by file stem alone, whatever the subfolder: templates/props/Lamp.json
    // becomes "Lamp".
    std::string tdir = dir + "/templates";
    if (std::filesystem::is_directory(tdir, ec)) {
        for (auto f = std::filesystem::recursive_directory_iterator(tdir, ec);
             f != std::filesystem::recursive_directory_iterator(); f.increment(ec)) {
            if (ec) break;
            if (f->is_regular_file() && f->path().extension() == ".json")
                TemplateLibrary::Get().AddFile(f->path().stem().string(), f->path().string());
        }
    }
    return p;
}

std::shared_ptr<void> Build(const Pending& r) {
    Pack& pack = Open(r.pack);
    // An asset that is not in a readable pack is no error here: the load completes with nullptr.
    if (!pack.readable || !pack.assets.contains(r.asset)) return nullptr;
    const Json& j = pack.assets[r.asset];
    LoadContext ctx;
    ctx.file = pack.file;
    ctx.field = r.asset;
    if (!r.build) {
        auto t = Template::FromJson(r.asset, j, pack.file);
        // As for records: a half-read asset (a price refused, a field of the wrong kind) is
        // worse than none.
        if (t && t->LoadErrors()) {
            // Each fault has had its error line; this only says what came of them.
            Log::Info(pack.file + ": asset '" + r.asset + "' not loaded for the " +
                      std::to_string(t->LoadErrors()) + " error(s) above");
            return nullptr;
        }
        // Going through shared_ptr<Template> makes the stored void pointer a Template pointer,
        // which is what Asset<Template>() casts it back to, and keeps the right deleter.
        return t ? std::shared_ptr<void>(std::shared_ptr<Template>(std::move(t))) : nullptr;
    }
    if (!j.is_object()) {
        ctx.Error("expected an object");
        return nullptr;
    }
    std::shared_ptr<void> asset = r.build(j, ctx);
    // The fixups run before the error count is read, so an error reported by one also rejects the
    // asset.
    ctx.entity.clear();
    ctx.RunFixups();
    // A half-read record is worse than none: its users would see wrong values.
    if (ctx.errors) {
        Log::Info(pack.file + ": asset '" + r.asset + "' not loaded for the " +
                  std::to_string(ctx.errors) + " error(s) above");
        return nullptr;
    }
    return asset;
}

// Advances the pending work by one step at the end of each frame.
class AssetPackSystem : public EngineSystem {
public:
    void EndFrame() override {
        State& s = S();
        if (s.manifest == ManifestState::Pending) {
            ReadManifest();
            // The local copy keeps the operation alive after the state has let go of it.
            auto op = s.manifestOp;
            s.manifestOp.reset();
            if (op) op->Complete();
            return;
        }
        if (s.queue.empty()) return;
        Pending& r = s.queue.front();
        // This frame is spent even if the pack is already open, so a request takes at least two
        // steps.
        if (!r.opened) {
            Open(r.pack);
            r.opened = true;
            r.op->progress = 0.5f;
            return;
        }
        // Moved out before the pop, which destroys the element r refers to.
        Pending done = std::move(r);
        s.queue.pop_front();
        // The line breaks keep the parts apart: without them "ab" + "c" and "a" + "bc" would share
        // a key. The kind keeps one asset read as two types from sharing an object.
        std::string key = done.pack + "\n" + done.asset + "\n" + done.kind;
        auto cached = s.assets.find(key);
        std::shared_ptr<void> asset;
        if (cached != s.assets.end()) {
            asset = cached->second;
        } else {
            asset = Build(done);
            // Failures are not cached, so asking again builds again and repeats the messages.
            if (asset) s.assets[key] = asset;
        }
        done.op->SetAsset(asset.get());
        done.op->progress = 1.0f;
        done.op->Complete();
    }
};

AssetPackSystem& System() {
    static AssetPackSystem system;
    return system;
}

// Without a current engine the work just waits in the state; a later Initialize or Request tries
// to join again. The lookup keeps the system from being added twice to one engine.
void Join() {
    if (!Engine::HasCurrent()) return;
    if (!Engine::Current().FindSystem<AssetPackSystem>()) Engine::Current().AddSystem(&System());
}

}  // namespace

void AssetPacks::SetBaseLocation(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    State& s = S();
    // Trailing slashes are gone by now, so "packs/" and "packs" count as the same place and keep
    // the manifest already read.
    if (p != s.base) {
        s.base = p;
        s.manifest = ManifestState::None;
        s.packs.clear();
    }
}

const std::string& AssetPacks::BaseLocation() {
    return S().base;
}

std::shared_ptr<AsyncOperation> AssetPacks::Initialize() {
    State& s = S();
    if (s.manifest == ManifestState::Read || s.manifest == ManifestState::Failed) {
        auto op = std::make_shared<AsyncOperation>();
        op->progress = 1.0f;
        op->Complete();
        return op;
    }
    // Calls made before the manifest is read share one operation, so one read completes them all.
    if (!s.manifestOp) s.manifestOp = std::make_shared<AsyncOperation>();
    s.manifest = ManifestState::Pending;
    Join();
    return s.manifestOp;
}

bool AssetPacks::IsInitialized() {
    return S().manifest == ManifestState::Read;
}

const std::vector<std::string>& AssetPacks::GetAllPacks() {
    return S().packs;
}

std::shared_ptr<AssetLoad> AssetPacks::LoadTemplateAsync(const std::string& pack,
                                                         const std::string& assetName) {
    return Request(pack, assetName, "template", nullptr);
}

std::shared_ptr<AssetLoad> AssetPacks::Request(const std::string& pack, const std::string& asset,
                                               const std::string& kind, Builder build) {
    // The pack name is not checked against the manifest's list; a bad name shows up when the pack
    // is opened.
    auto op = std::make_shared<AssetLoad>();
    S().queue.push_back({pack, asset, kind, build, op, false});
    Join();
    return op;
}

void AssetPacks::Reset() {
    State& s = S();
    s.manifest = ManifestState::None;
    s.manifestOp.reset();
    s.packs.clear();
    s.opened.clear();
    s.assets.clear();
    s.queue.clear();
    s.base.clear();
}

}  // namespace qmx
