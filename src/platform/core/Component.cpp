/*
 * Passes a component's enable changes and routine calls on to the current Engine, which decides on
 * the callbacks and runs the routines.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace qmx {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    // Without an entity or an engine only the flag changes; the engine reads it when the component
    // is activated.
    if (m_Entity && Engine::HasCurrent()) Engine::Current().OnEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return m_Enabled && m_Entity && m_Entity->ActiveInHierarchy() && !m_DestroyCalled;
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!m_Entity || !m_Entity->ActiveInHierarchy()) {
        Log::Warning(std::string("Routine not started: '") + (m_Entity ? m_Entity->name : "") +
                     "' is inactive");
        // 0 stands for no routine, and StopRoutine ignores it.
        return 0;
    }
    // The component's id is the owner, which is how StopAllRoutines and the engine find its
    // routines.
    return Engine::Current().Routines().Start(Id(), std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (id) Engine::Current().Routines().Stop(id);
}

void Component::StopAllRoutines() {
    Engine::Current().Routines().StopAllOwnedBy(Id());
}

}  // namespace qmx
