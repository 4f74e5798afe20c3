#pragma once
// A scene entity: name, tag, layer, active flag, a scene node (transform in a hierarchy)
// and the components attached to it. Entities are owned by their scene; create, copy and
// destroy them through Engine / Scene, never with new or delete.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace qmx {

class Component;
class Scene;
class Template;

class Entity final : public Object {
public:
    ~Entity() override;

    std::string name;
    std::string tag;
    int layer = 0;

    // --- activation
    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    // --- scene node, local
    const glm::vec3& LocalPosition() const { return m_LocalPosition; }
    const glm::quat& LocalRotation() const { return m_LocalRotation; }
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // --- scene node, world
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
    const glm::mat4& LocalToWorld() const;
    // Changes whenever the world placement may have changed since LocalToWorld was last read
    // (what is derived from the matrix can be kept until then).
    uint32_t TransformVersion() const { return m_TransformVersion; }
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }

    // --- hierarchy
    Entity* Parent() const { return m_Parent; }
    Entity* Root();
    // keepWorld: the world placement stays the same (local values are recomputed).
    void SetParent(Entity* parent, bool keepWorld = true);
    size_t ChildCount() const { return m_Children.size(); }
    Entity* Child(size_t index) const { return m_Children[index]; }
    const std::vector<Entity*>& Children() const { return m_Children; }
    // Room for n children, for an entity that gathers others as it goes.
    void ReserveChildren(size_t n) { m_Children.reserve(n); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by name, or a path "A/B/C" below this entity.
    Entity* FindChild(const std::string& path) const;
    bool IsChildOf(const Entity* ancestor) const;

    // --- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Depth first, this entity first. Inactive entities only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // Its components, in the order they were added (the list's room comes from BlockPool).
    using ComponentList =
        std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return m_Components; }

    Scene* GetScene() const { return m_Scene; }
    // The template this entity's tree was copied from (set on the copy's root and its
    // descendants), or nullptr for entities built in code or loaded as part of a scene.
    const Template* SourceTemplate() const { return m_SourceTemplate; }

private:
    friend class Engine;
    friend class Scene;
    friend class TemplateCopier;
    friend class EntityLoader;
    Entity() = default;

    void MarkTransformDirty();
    void UpdateHierarchyActive(bool parentActive);

    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;  // becomes true when the engine activates the tree
    bool m_Live = false;               // part of the running world (callbacks allowed)
    glm::vec3 m_LocalPosition{0.0f};
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
    mutable glm::mat4 m_LocalToWorld{1.0f};
    mutable bool m_WorldDirty = true;
    uint32_t m_TransformVersion = 0;
    Entity* m_Parent = nullptr;
    std::vector<Entity*> m_Children;
    ComponentList m_Components;
    Scene* m_Scene = nullptr;
    const Template* m_SourceTemplate = nullptr;
};

}  // namespace qmx

#include "platform/core/Component.h"
#include "platform/core/KindCast.h"

namespace qmx {

template <class T, class... Args>
T* Entity::AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AddComponent(std::unique_ptr<Component>(std::move(owned)));
    return raw;
}

template <class T>
T* Entity::GetComponent() const {
    for (const auto& c : m_Components)
        if (auto* t = KindCast<T>(c.get()); t && !c->IsDestroyRequested()) return t;
    return nullptr;
}

template <class T>
void Entity::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : m_Components)
        if (auto* t = KindCast<T>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy && m_Live) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Entity* child : m_Children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Entity::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy && m_Live) return;
    GetComponents(out);
    for (Entity* child : m_Children) child->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* Entity::GetComponentInParent() const {
    for (const Entity* e = this; e; e = e->m_Parent)
        if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace qmx
