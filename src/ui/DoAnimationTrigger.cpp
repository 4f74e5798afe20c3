#include "ui/DoAnimationTrigger.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

namespace qmx {

QMX_REGISTER_COMPONENT(DoAnimationTrigger)

void DoAnimationTrigger::Start() {
    if (Animator* animator = GetEntity()->GetComponent<Animator>()) {
        animator->SetBool(trigger, true);
        return;
    }
    Log::Warning("DoAnimationTrigger on '" + GetEntity()->name + "': no animator");
}

}  // namespace qmx
