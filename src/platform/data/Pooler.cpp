/*
 * Stocks inactive instances at construction, hands them out from the back of a list and takes them
 * back, making another from a randomly picked template when the list runs dry.
 */
#include "platform/data/Pooler.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace qmx {

Pooler::Pooler(const std::vector<TemplateRef>& templates, int initialSize) {
    for (const TemplateRef& t : templates)
        if (t) m_Originals.push_back(t.Get());
    // A negative size would turn into a huge unsigned one without the clamp.
    m_FreeInstances.reserve(static_cast<size_t>(std::max(0, initialSize)) + 64);
    if (m_Originals.empty()) {
        Log::Error("Pooler: no templates to make instances from");
        return;
    }
    for (int i = 0; i < initialSize; ++i) {
        Entity* e = Create();
        e->SetActive(false);
        m_FreeInstances.push_back(e);
    }
}

Pooler::~Pooler() {
    // A pool may outlive the engine, and then there is nothing to destroy through.
    if (!Engine::HasCurrent()) return;
    for (const Ref<Entity>& r : m_FreeInstances)
        if (Entity* e = r.Get()) Engine::Current().Destroy(e);
}

Entity* Pooler::Create() {
    const Template* t = m_Originals[Random::Range(0, static_cast<int>(m_Originals.size()))];
    Scene* scene = Engine::Current().ActiveScene();
    if (!scene) scene = Engine::Current().CreateScene("Untitled");
    ++m_Created;
    return scene->Instantiate(*t);
}

Entity* Pooler::Get(const glm::vec3& pos, const glm::quat& quat) {
    Entity* e = nullptr;
    // Instances destroyed behind the pool's back (a scene unload) are dropped.
    while (!e && !m_FreeInstances.empty()) {
        e = m_FreeInstances.back().Get();
        m_FreeInstances.pop_back();
        // An instance marked for destruction can still be reached through its Ref, but must not be
        // handed out.
        if (e && e->IsDestroyRequested()) e = nullptr;
    }
    if (!e) {
        if (m_Originals.empty()) return nullptr;
        e = Create();
    }
    e->SetActive(true);
    e->SetPosition(pos);
    e->SetRotation(quat);
    return e;
}

void Pooler::Free(Entity* obj) {
    if (!obj) return;
    obj->SetParent(nullptr, true);
    obj->SetActive(false);
    m_FreeInstances.push_back(obj);
}

}  // namespace qmx
