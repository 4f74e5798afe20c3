#pragma once
// Jump feel for entities that jump by physics velocity: falls faster than they rise, and a
// rise ends sooner when the "Jump" button is let go.
#include "platform/data/ComponentMacro.h"
#include "platform/physics/2d/Rigidbody2D.h"

namespace qmx::dash {

class jumpControl : public Component {
    QMX_COMPONENT(jumpControl)
    float fallMultiplier = 2.5f;
    float lowJumpMultiplier = 2.0f;
    Ref<Rigidbody2D> rb;

    static void DeclareSettings(Settings<jumpControl>& s);

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace qmx::dash
