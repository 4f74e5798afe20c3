/*
 * Owns the entities of a scene and keeps the list of those without a parent. CreateEntity builds
 * an entity, hands it to Adopt for ownership and links it to its parent or the roots; Release
 * undoes the ownership part and gives the entity to the caller.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"

namespace qmx {

Scene::~Scene() {
    // Children before parents so no entity outlives its parent.
    while (!m_Entities.empty()) m_Entities.pop_back();
}

Entity* Scene::CreateEntity(const std::string& name, Entity* parent) {
    // A parent in another scene redirects the call there, so a child is owned by the same scene as
    // its parent.
    if (parent && parent->m_Scene && parent->m_Scene != this)
        return parent->m_Scene->CreateEntity(name, parent);
    std::unique_ptr<Entity> owned(new Entity());
    Entity* e = owned.get();
    e->name = name;
    Adopt(std::move(owned));
    if (parent) {
        e->m_Parent = parent;
        parent->m_Children.push_back(e);
        e->MarkTransformDirty();
    } else {
        m_Roots.push_back(e);
    }
    // Activation comes last, when the name, scene and parent links are already set.
    if (m_Loaded && Engine::HasCurrent()) Engine::Current().ActivateTree(e);
    return e;
}

Entity* Scene::Adopt(std::unique_ptr<Entity> entity) {
    Entity* e = entity.get();
    e->m_Scene = this;
    m_Entities.push_back(std::move(entity));
    return e;
}

// Returns nullptr when this scene does not own the entity. The parent's child list is left
// untouched.
std::unique_ptr<Entity> Scene::Release(Entity* entity) {
    for (size_t i = m_Entities.size(); i-- > 0;) {
        if (m_Entities[i].get() == entity) {
            std::unique_ptr<Entity> out = std::move(m_Entities[i]);
            m_Entities[i] = std::move(m_Entities.back());
            m_Entities.pop_back();
            if (!out->m_Parent)
                m_Roots.erase(std::remove(m_Roots.begin(), m_Roots.end(), entity), m_Roots.end());
            out->m_Scene = nullptr;
            return out;
        }
    }
    return nullptr;
}

Entity* Scene::FindEntity(const std::string& name) const {
    for (const auto& e : m_Entities)
        if (e->name == name && !e->IsDestroyRequested()) return e.get();
    return nullptr;
}

}  // namespace qmx
