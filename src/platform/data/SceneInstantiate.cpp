// Scene::Instantiate lives with the template copier it uses.
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/Template.h"

namespace qmx {

Entity* Scene::Instantiate(const Template& source, Entity* parent) {
    // Passing the template marks every copied entity as coming from it.
    return TemplateCopier::Copy(*source.Root(), *this, parent, &source);
}

Entity* Scene::Instantiate(const Template& source, const glm::vec3& position,
                           const glm::quat& rotation, Entity* parent) {
    Entity* e = TemplateCopier::Copy(*source.Root(), *this, parent, &source);
    // Copy may already have activated the tree by now, with the template's own pose.
    e->SetPositionAndRotation(position, rotation);
    return e;
}

Entity* Scene::Instantiate(const Entity& original, Entity* parent) {
    // Without a template, each copied entity keeps the source mark of its original.
    return TemplateCopier::Copy(original, *this, parent, nullptr);
}

}  // namespace qmx
