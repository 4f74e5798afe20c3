#pragma once
// A pool of ready-made instances, taken with Get and given back with Free instead of being
// created and destroyed. It has no upper bound: Get on an empty pool makes a new instance.
// Idle instances are inactive roots of the active scene, owned by the pool; the pool
// destroys those still idle when it goes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/data/TemplateRef.h"

namespace qmx {

class Pooler {
public:
    Pooler(const std::vector<TemplateRef>& templates, int initialSize);
    ~Pooler();
    Pooler(const Pooler&) = delete;
    Pooler& operator=(const Pooler&) = delete;

    Entity* Get() { return Get(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }
    Entity* Get(const glm::vec3& pos, const glm::quat& quat);
    void Free(Entity* obj);

    size_t FreeCount() const { return m_FreeInstances.size(); }
    size_t CreatedCount() const { return m_Created; }

private:
    Entity* Create();

    std::vector<Ref<Entity>> m_FreeInstances;  // last freed on top
    std::vector<const Template*> m_Originals;
    size_t m_Created = 0;
};

}  // namespace qmx
