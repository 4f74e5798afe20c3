#pragma once
// Bends the world: publishes "_CurveStrength" to the shaders every frame it is active.
#include "platform/data/ComponentMacro.h"

namespace qmx {

class WorldCurver : public Component {
    QMX_COMPONENT(WorldCurver)
    float curveStrength = 0.01f;

    static void DeclareSettings(Settings<WorldCurver>& s);

protected:
    void OnEnable() override;
    void Update() override;

private:
    int m_CurveStrengthID = -1;
};

}  // namespace qmx
