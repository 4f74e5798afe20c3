/*
 * On Start, switches on the animator bool named by `trigger`, which is read from the settings.
 * Without an Animator on the same entity it only logs a warning.
 */
#include "ui/DoAnimationTrigger.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"

namespace qmx {

QMX_REGISTER_COMPONENT(DoAnimationTrigger)

void DoAnimationTrigger::DeclareSettings(Settings<DoAnimationTrigger>& s) {
    s.Field("trigger", &DoAnimationTrigger::trigger);
}

void DoAnimationTrigger::Start() {
    if (Animator* animator = GetEntity()->GetComponent<Animator>()) {
        animator->SetBool(trigger, true);
        return;
    }
    Log::Warning("DoAnimationTrigger on '" + GetEntity()->name + "': no animator");
}

}  // namespace qmx
