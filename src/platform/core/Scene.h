#pragma once
// A scene: a named set of entities loaded and unloaded together. It owns its entities.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace qmx {

class Entity;
class Template;

class Scene {
public:
    explicit Scene(std::string name) : m_Name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }
    const std::vector<Entity*>& Roots() const { return m_Roots; }
    size_t EntityCount() const { return m_Entities.size(); }
    bool IsLoaded() const { return m_Loaded; }

    // A new entity in this scene (under parent when given). It joins the running world at
    // once when the scene is loaded; otherwise when the scene finishes loading.
    Entity* CreateEntity(const std::string& name, Entity* parent = nullptr);

    // Copies a template (parsing nothing) at a placement; parent may be nullptr.
    Entity* Instantiate(const Template& source, Entity* parent = nullptr);
    Entity* Instantiate(const Template& source, const glm::vec3& position,
                        const glm::quat& rotation, Entity* parent = nullptr);
    // Copies a live entity tree.
    Entity* Instantiate(const Entity& original, Entity* parent = nullptr);

    // Every entity with this name anywhere in the scene, active or not.
    Entity* FindEntity(const std::string& name) const;

private:
    friend class Engine;
    friend class Entity;
    friend class TemplateCopier;
    Entity* Adopt(std::unique_ptr<Entity> entity);
    std::unique_ptr<Entity> Release(Entity* entity);

    std::string m_Name;
    std::vector<std::unique_ptr<Entity>> m_Entities;
    std::vector<Entity*> m_Roots;
    bool m_Loaded = false;
    bool m_Unloading = false;
};

}  // namespace qmx
