/*
 * Builds entity trees from JSON and copies them into scenes. The library finds a template's file
 * by name, loads it on the first request and keeps it as a prototype tree in a Scene of its own.
 * EntityLoader builds both templates and scene files; an entity with a "template" key starts as a
 * copy of that prototype, and its other keys are applied on top. Ids belong to one file's
 * LoadContext, so the references are resolved after the whole file is built, while TemplateCopier
 * redirects them again for each copy.
 */
#include "platform/data/Template.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"

namespace qmx {

// The scene's name is built from m_Name because the parameter has been moved from by then, so
// m_Name must be initialised before m_Prototypes.
Template::Template(std::string name, std::string file)
    : m_Name(std::move(name)),
      m_File(std::move(file)),
      m_Prototypes(std::make_unique<Scene>("template:" + m_Name)) {}

Template::~Template() = default;

std::unique_ptr<Template> Template::FromJson(const std::string& name, const Json& json,
                                             const std::string& file) {
    auto t = std::make_unique<Template>(name, file);
    LoadContext ctx;
    ctx.file = file;
    if (!json.is_object()) {
        ctx.Error("a template is one entity object");
        return nullptr;
    }
    Entity* root = EntityLoader::Load(json, *t->m_Prototypes, nullptr, ctx);
    if (!root) return nullptr;
    // Without this an unnamed root would be called "Entity", or carry the name of the template it
    // includes.
    if (!json.contains("name")) root->name = name;
    ctx.entity.clear();
    // A reference may name an entity that comes later in the file, so this waits for the complete
    // tree.
    ctx.RunFixups();
    t->m_Root = root;
    // Errors in single fields do not reject the template; their number is kept with it.
    t->m_LoadErrors = ctx.errors;
    return t;
}

// ---------------------------------------------------------------- copying

Entity* TemplateCopier::Copy(const Entity& source, Scene& scene, Entity* parent,
                             const Template* fromTemplate) {
    // The parent's scene takes precedence over the one passed in, since a tree must not span two
    // scenes.
    if (parent && parent->GetScene() && parent->GetScene() != &scene)
        return Copy(source, *parent->GetScene(), parent, fromTemplate);
    // The working tables are kept from one copy to the next (segments are copied all run
    // long): cleared, not freed. A copy made from inside another's callbacks gets its own.
    struct Work {
        const Entity* src;
        Entity* parent;
    };
    struct Scratch {
        RefRemap remap;
        std::vector<std::pair<const Component*, Component*>> comps;
        std::vector<Work> work;
        bool busy = false;
    };
    static Scratch s_Shared;
    Scratch own;
    Scratch& scratch = s_Shared.busy ? own : s_Shared;
    scratch.busy = true;
    RefRemap& remap = scratch.remap;
    auto& comps = scratch.comps;
    std::vector<Work>& work = scratch.work;
    remap.Clear();
    comps.clear();
    work.clear();
    // An explicit stack takes the place of recursion, so a deep tree does not use up the call
    // stack.
    work.push_back({&source, parent});

    // Pass 1: the entities and components, so every reference target exists.
    Entity* root = nullptr;
    while (!work.empty()) {
        Work w = work.back();
        work.pop_back();
        std::unique_ptr<Entity> owned(new Entity());
        // The scene owns the entity from here on; the links to parent and roots are made by hand
        // below.
        Entity* e = scene.Adopt(std::move(owned));
        e->name = w.src->name;
        e->tag = w.src->tag;
        e->layer = w.src->layer;
        e->m_ActiveSelf = w.src->m_ActiveSelf;
        e->m_LocalPosition = w.src->m_LocalPosition;
        e->m_LocalRotation = w.src->m_LocalRotation;
        e->m_LocalScale = w.src->m_LocalScale;
        // Given a template, the whole copy is marked with it. Otherwise each entity passes on its
        // own mark, so a copy of an instance still knows its template.
        e->m_SourceTemplate = fromTemplate ? fromTemplate : w.src->m_SourceTemplate;
        e->m_Parent = w.parent;
        e->m_Components.reserve(w.src->m_Components.size());
        e->m_Children.reserve(w.src->m_Children.size());
        if (w.parent)
            w.parent->m_Children.push_back(e);
        else
            scene.m_Roots.push_back(e);
        if (!root) root = e;
        // Entities and components both go into the remap, as a setting may refer to either.
        remap.Add(w.src->Id(), e->Id());
        for (const auto& c : w.src->m_Components) {
            const ComponentType* type = c->Type();
            if (!type) continue;  // built in code, not copyable
            std::unique_ptr<Component> copy = type->Create();
            copy->m_Enabled = c->m_Enabled;
            copy->m_Entity = e;
            remap.Add(c->Id(), copy->Id());
            comps.push_back({c.get(), copy.get()});
            e->m_Components.push_back(std::move(copy));
        }
        // Children in order: push reversed so the first child is built first.
        for (auto it = w.src->m_Children.rbegin(); it != w.src->m_Children.rend(); ++it)
            work.push_back({*it, e});
    }
    // Children were appended in build order, which is depth first and in order.
    // Pass 2: settings, with references into the source tree pointing at the copies.
    for (auto& [src, dst] : comps) src->Type()->Fields().Copy(dst, src, remap);
    scratch.busy = false;  // activation below may copy again

    // The local pose was written straight into the members, so the transforms are marked as stale
    // before activation can read them.
    root->MarkTransformDirty();
    // In a scene that is not loaded yet, the tree is left inactive here. Activation comes last
    // because it may run code that needs the finished settings.
    if (scene.m_Loaded && Engine::HasCurrent()) Engine::Current().ActivateTree(root);
    return root;
}

// ---------------------------------------------------------------- loading entities

namespace {

// Reports a bad entry and goes on with the next, so one mistake does not cost the entity its other
// components. Each entry makes a new component; it does not edit one that came with a template.
void LoadComponents(const Json& list, Entity* e, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.field = "components";
        ctx.Error("expected a list of components");
        ctx.field.clear();
        return;
    }
    for (const Json& cj : list) {
        ctx.component.clear();
        ctx.field.clear();
        // The presence of "type" is tested first because indexing a const Json with a missing key
        // is undefined.
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.field = "components";
            ctx.Error("each component needs a \"type\"");
            ctx.field.clear();
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        ctx.component = typeName;
        const ComponentType* type = ComponentRegistry::Get().Find(typeName);
        if (!type) {
            ctx.Error("unknown component type");
            ctx.component.clear();
            continue;
        }
        std::unique_ptr<Component> c = type->Create();
        // Kept because ownership passes to the entity on the next line, while the settings are
        // still to be loaded.
        Component* raw = c.get();
        e->AddComponent(std::move(c));
        if (cj.contains("enabled")) {
            if (cj["enabled"].is_boolean()) {
                bool enabled = cj["enabled"].get<bool>();
                if (!enabled) raw->SetEnabled(false);
            } else {
                ctx.field = "enabled";
                ctx.Error("expected true or false");
            }
        }
        // "type" and "enabled" are handled above; without the skip list they would be looked up as
        // settings and reported as unknown keys.
        type->Fields().Load(raw, cj, ctx, {"type", "enabled"});
        ctx.component.clear();
        ctx.field.clear();
    }
}

// Load returns nothing, so failure is seen by comparing the error count before and after. The
// value is read into a copy, and out changes on success alone. A missing key and a bad value both
// return false, but just the bad one is reported.
template <class V>
bool ReadField(const Json& j, const char* key, V& out, LoadContext& ctx) {
    if (!j.contains(key)) return false;
    ctx.field = key;
    V value = out;
    int before = ctx.errors;
    SettingTraits<V>::Load(j[key], value, ctx);
    ctx.field.clear();
    if (ctx.errors != before) return false;
    out = value;
    return true;
}

}  // namespace

namespace {
// Entities being loaded now, across nested template files.
int s_LoadDepth = 0;
// Counts on construction and uncounts on destruction, so every return path of Load leaves the
// depth right.
struct DepthGuard {
    DepthGuard() { ++s_LoadDepth; }
    ~DepthGuard() { --s_LoadDepth; }
};
}  // namespace

// Returns null for something that is not an object or is nested too deep. Other mistakes are
// reported and the entity is still made, so a single run shows as many errors as possible.
Entity* EntityLoader::Load(const Json& j, Scene& scene, Entity* parent, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an entity object");
        return nullptr;
    }
    // Two measures are needed. A template loaded from inside another starts again with no parent,
    // so counting parents alone would restart at 0, while s_LoadDepth goes on from the including
    // entity. The parent count covers a call that begins under an already deep parent.
    int depth = 0;
    for (const Entity* p = parent; p; p = p->Parent()) ++depth;
    if (std::max(depth, s_LoadDepth) >= k_MaxDepth) {
        ctx.Error("entities nested deeper than " + std::to_string(k_MaxDepth) +
                  " levels: the rest of this branch is left out");
        return nullptr;
    }
    DepthGuard guard;
    std::string savedEntity = ctx.entity;
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                   : std::string("Entity");
    ctx.entity = name;

    Entity* e = nullptr;
    if (j.contains("template")) {
        ctx.field = "template";
        // The test for a cycle must come before Find. A template enters the library after it has
        // been loaded, so Find on one still in progress would start loading its file again.
        std::string chain;
        if (!j["template"].is_string()) {
            ctx.Error("expected a template name");
        } else if (TemplateLibrary::Get().IsBeingLoaded(j["template"].get<std::string>(), chain)) {
            ctx.Error("template \"" + j["template"].get<std::string>() + "\" includes itself (" +
                      chain + ")");
        } else if (const Template* t =
                       TemplateLibrary::Get().Find(j["template"].get<std::string>())) {
            e = TemplateCopier::Copy(*t->Root(), scene, parent, t);
            if (!j.contains("name")) name = e->name;
        } else {
            ctx.Error("no template named \"" + j["template"].get<std::string>() + "\"");
        }
        ctx.field.clear();
    }
    // After a failed template a plain entity takes its place, so that its id, components and
    // children are still loaded and checked.
    if (!e) e = scene.CreateEntity(name, parent);
    e->name = name;

    // A key handled in this method must also be listed here, or it is reported as unknown.
    static const char* const k_Keys[] = {"name",       "id",       "tag",      "layer",
                                         "active",     "position", "rotation", "scale",
                                         "components", "children", "template"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : k_Keys) known = known || it.key() == k;
        if (!known) {
            ctx.field = it.key();
            ctx.Error("unknown key");
            ctx.field.clear();
        }
    }
    std::string id;
    // The ids are those of this file. A template file is loaded with its own context, so its ids
    // cannot be referred to from here and do not clash.
    if (ReadField(j, "id", id, ctx)) {
        if (ctx.ids.count(id)) {
            ctx.field = "id";
            ctx.Error("duplicate id \"" + id + "\"");
            ctx.field.clear();
        }
        // After a duplicate the later entity takes the id, and references resolve to it.
        ctx.ids[id] = e;
    }
    ReadField(j, "tag", e->tag, ctx);
    if (j.contains("layer")) {
        ctx.field = "layer";
        const Json& l = j["layer"];
        if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < Layers::k_Count)
            e->layer = l.get<int>();
        else if (l.is_string() && Layers::NameToLayer(l.get<std::string>()) >= 0)
            e->layer = Layers::NameToLayer(l.get<std::string>());
        else
            ctx.Error("expected a layer number (0-31) or a layer name");
        ctx.field.clear();
    }
    bool active = true;
    // An absent key keeps the state the template copy brought; the same holds for the tag, layer
    // and transform around it.
    if (ReadField(j, "active", active, ctx)) e->m_ActiveSelf = active;
    glm::vec3 v = e->LocalPosition();
    if (ReadField(j, "position", v, ctx)) e->SetLocalPosition(v);
    glm::quat q = e->LocalRotation();
    if (ReadField(j, "rotation", q, ctx)) e->SetLocalRotation(q);
    v = e->LocalScale();
    if (ReadField(j, "scale", v, ctx)) e->SetLocalScale(v);

    if (j.contains("components")) LoadComponents(j["components"], e, ctx);
    ctx.component.clear();
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            ctx.field = "children";
            ctx.Error("expected a list of entities");
            ctx.field.clear();
        } else {
            // The children are added after those copied from a template and do not replace them.
            for (const Json& cj : j["children"]) Load(cj, scene, e, ctx);
        }
    }
    // Later messages must name the including entity again and not this one.
    ctx.entity = savedEntity;
    return e;
}

// ---------------------------------------------------------------- library

TemplateLibrary& TemplateLibrary::Get() {
    static TemplateLibrary lib;
    return lib;
}

void TemplateLibrary::SetSearchRoot(const std::string& directory) {
    // Templates already loaded stay available, since Find looks at them before the index.
    m_Index.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) return;
    for (auto it = std::filesystem::recursive_directory_iterator(directory, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file() && it->path().extension() == ".json") {
            // The folder plays no part in the name: "props/crate.json" is "crate". Names must be
            // unique across the whole tree, and of two equal ones the first met is kept.
            std::string stem = it->path().stem().string();
            if (m_Index.count(stem))
                Log::Error("Two templates named '" + stem + "': " + m_Index[stem] + " and " +
                           it->path().string());
            else
                m_Index[stem] = it->path().string();
        }
    }
}

// Loads on first use. A failed load is not remembered, so the next request tries the file again.
const Template* TemplateLibrary::Find(const std::string& name) {
    auto it = m_Templates.find(name);
    if (it != m_Templates.end()) return it->second.get();
    auto file = m_Index.find(name);
    if (file == m_Index.end()) {
        Log::Error("No template named '" + name + "'");
        return nullptr;
    }
    return LoadFile(file->second, name);
}

bool TemplateLibrary::AddFile(const std::string& name, const std::string& path) {
    if (Knows(name)) {
        auto it = m_Index.find(name);
        // Registering the same file twice is harmless and counts as success.
        if (it != m_Index.end() && it->second == path) return true;
        Log::Error("Two templates named '" + name + "': " +
                   (it != m_Index.end() ? it->second : std::string("(loaded)")) + " and " + path);
        return false;
    }
    m_Index[name] = path;
    return true;
}

const Template* TemplateLibrary::Add(std::unique_ptr<Template> t) {
    if (!t) return nullptr;
    std::string name = t->Name();
    // A template of the same name is replaced and destroyed, so pointers to the old one end here.
    // The returned pointer belongs to the library.
    auto& slot = m_Templates[name];
    slot = std::move(t);
    return slot.get();
}

// The chain starts at the first occurrence of the name. With a and b in progress and b asking for
// a, it reads "a -> b -> a".
bool TemplateLibrary::IsBeingLoaded(const std::string& name, std::string& chain) const {
    auto it = std::find(m_Loading.begin(), m_Loading.end(), name);
    if (it == m_Loading.end()) return false;
    chain.clear();
    for (; it != m_Loading.end(); ++it) chain += *it + " -> ";
    chain += name;
    return true;
}

const Template* TemplateLibrary::LoadFile(const std::string& path, const std::string& name) {
    std::string n = name.empty() ? std::filesystem::path(path).stem().string() : name;
    auto json = LoadJsonFile(path);
    if (!json) return nullptr;
    // Included templates are loaded inside FromJson, so the name is on the list for just that
    // time.
    m_Loading.push_back(n);
    std::unique_ptr<Template> t = Template::FromJson(n, *json, path);
    m_Loading.pop_back();
    return Add(std::move(t));
}

void TemplateLibrary::Clear() {
    m_Templates.clear();
    m_Index.clear();
}

// ---------------------------------------------------------------- scenes

bool SceneFiles::Load(Scene& scene, const std::string& path) {
    auto json = LoadJsonFile(path);
    if (!json) return false;
    LoadContext ctx;
    ctx.file = path;
    if (!json->is_object() || !json->contains("entities") || !(*json)["entities"].is_array()) {
        ctx.field = "entities";
        ctx.Error("a scene is an object with a list \"entities\"");
        return false;
    }
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.key() != "entities") {
            ctx.field = it.key();
            ctx.Error("unknown key");
            ctx.field.clear();
        }
    // One context serves all the entities, so a reference may cross from one root's tree to
    // another's.
    for (const Json& ej : (*json)["entities"]) EntityLoader::Load(ej, scene, nullptr, ctx);
    ctx.RunFixups();
    // True means the scene was read, not that it had no errors.
    return true;
}

void SceneFiles::Install(Engine& engine, const std::string& directory) {
    // The directory is captured by value because the callback outlives this call.
    engine.SetSceneSource([directory](Scene& scene, const std::string& name) {
        std::string path = directory + "/" + name + ".json";
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            Log::Error("No scene named '" + name + "' (" + path + ")");
            return false;
        }
        return Load(scene, path);
    });
}

}  // namespace qmx
