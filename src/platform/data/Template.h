#pragma once
// Templates: entity trees loaded once from JSON and kept in memory, never updated.
// Instancing copies the tree (settings copied field by field, references inside the tree
// remapped to the copies) and parses nothing.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/data/Json.h"
#include "platform/data/LoadContext.h"

namespace qmx {

class Template {
public:
    Template(std::string name, std::string file);
    ~Template();
    const std::string& Name() const { return m_Name; }
    const std::string& File() const { return m_File; }
    // The prototype tree (never live). Read it, do not change it.
    const Entity* Root() const { return m_Root; }
    // How many errors its file had (the rest loaded).
    int LoadErrors() const { return m_LoadErrors; }

    // Builds the prototype from an entity object. Returns nullptr when the root is unusable;
    // errors in fields or components are logged and the rest loads.
    static std::unique_ptr<Template> FromJson(const std::string& name, const Json& json,
                                              const std::string& file);

private:
    std::string m_Name;
    std::string m_File;
    int m_LoadErrors = 0;
    std::unique_ptr<Scene> m_Prototypes;
    Entity* m_Root = nullptr;
};

// Copies entity trees (templates and live entities) into a scene.
class TemplateCopier {
public:
    // Builds the copy under parent (or as a root of scene). Activated at once when the scene
    // is loaded; otherwise when the scene finishes loading.
    static Entity* Copy(const Entity& source, Scene& scene, Entity* parent,
                        const Template* fromTemplate);
};

// Reads entity objects: name, id, tag, layer, active, position, rotation, scale,
// components, children and template (an instance of a template, with overrides).
class EntityLoader {
public:
    // Entities nested deeper than this (counting templates that contain templates) are
    // refused: loading, copying and destroying walk trees, and real content stays far below.
    static constexpr int k_MaxDepth = 128;
    static Entity* Load(const Json& json, Scene& scene, Entity* parent, LoadContext& ctx);
};

// Every template by name. Names come from file stems under the search root
// (content/templates/**/NAME.json) or from explicit loads (asset packs).
class TemplateLibrary {
public:
    static TemplateLibrary& Get();
    void SetSearchRoot(const std::string& directory);
    // The named template, loading it on first use; nullptr (error logged) when missing.
    const Template* Find(const std::string& name);
    bool Has(const std::string& name) const { return m_Templates.count(name) != 0; }
    // Loaded already, or a file is known for it.
    bool Knows(const std::string& name) const { return Has(name) || m_Index.count(name) != 0; }
    // While a template's file is being built, its name and the names that led to it: a
    // template found here includes itself. "A -> B -> A" in `chain` when it does.
    bool IsBeingLoaded(const std::string& name, std::string& chain) const;
    // Makes a file findable under a name (asset packs). False (error logged) when the name is
    // taken.
    bool AddFile(const std::string& name, const std::string& path);
    const Template* Add(std::unique_ptr<Template> t);
    const Template* LoadFile(const std::string& path, const std::string& name = "");
    void Clear();

private:
    std::unordered_map<std::string, std::unique_ptr<Template>> m_Templates;
    std::unordered_map<std::string, std::string> m_Index;  // name -> file
    std::vector<std::string> m_Loading;                    // templates being built, outermost first
};

// Makes the engine read scenes from DIR/NAME.json ({"entities": [...]}).
class SceneFiles {
public:
    static void Install(class Engine& engine, const std::string& directory);
    static bool Load(Scene& scene, const std::string& path);
};

}  // namespace qmx
