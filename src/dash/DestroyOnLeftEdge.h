#pragma once
// Removes its entity once it has left the play field on the left (x at or below minus half the
// ground's width).
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class DestroyOnLeftEdge : public Component {
    QMX_COMPONENT(DestroyOnLeftEdge)
    Ref<Entity> ground;

    static void DeclareSettings(Settings<DestroyOnLeftEdge>& s);

protected:
    void Update() override;
};

}  // namespace qmx::dash
