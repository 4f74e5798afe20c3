#pragma once
// Starts an animation by itself: when it starts, sets the bool parameter `trigger` of its
// entity's animator to true.
#include <string>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class DoAnimationTrigger : public Component {
    QMX_COMPONENT(DoAnimationTrigger)
    std::string trigger;
    static void DeclareSettings(Settings<DoAnimationTrigger>& s);

protected:
    void Start() override;
};

}  // namespace qmx
