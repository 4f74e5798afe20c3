#pragma once
// Runs timed routines that must outlive the entity that starts them (the catalog loading keeps
// going whatever happens to the scene). Its entity survives scene loads; it is created on first
// use, and again after it was deactivated or destroyed.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/data/ComponentMacro.h"

namespace qmx {

class RoutineHost : public Component {
    QMX_COMPONENT(RoutineHost)
public:
    static RoutineHost* instance();
    // Starts the routine on the host; the returned id stops it (StopRoutine), 0 when it
    // finished at once.
    RoutineId StartStaticRoutine(Routine routine) { return StartRoutine(std::move(routine)); }

protected:
    // A host that is switched off takes its entity with it; the next use builds a new one.
    void OnDisable() override;

private:
    static Ref<RoutineHost> m_Instance;
};

}  // namespace qmx
