/*
 * Hands out one shared host and builds a new one when the last is gone, going or switched off.
 */
#include "flow/RoutineHost.h"

#include "platform/core/Engine.h"
#include "platform/data/ComponentType.h"

namespace qmx {

QMX_REGISTER_COMPONENT(RoutineHost)

Ref<RoutineHost> RoutineHost::m_Instance;

RoutineHost* RoutineHost::instance() {
    RoutineHost* host = m_Instance.Get();
    if (!host || host->IsDestroyRequested() || host->GetEntity()->IsDestroyRequested() ||
        !host->IsActiveAndEnabled()) {
        Engine& engine = Engine::Current();
        Entity* e = engine.CreateEntity("RoutineHost");
        engine.DontDestroyOnLoad(e);
        host = e->AddComponent<RoutineHost>();
        m_Instance = host;
    }
    return host;
}

void RoutineHost::OnDisable() {
    // A replaced host may be disabled after its successor exists, and must not clear the reference
    // to that one.
    if (m_Instance == this) m_Instance.Reset();
    if (!GetEntity()->IsDestroyRequested()) Destroy(GetEntity());
}

}  // namespace qmx
