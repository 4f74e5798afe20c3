#pragma once
// Publishes a global shader value every frame while active ("_CurveStrength",
// "_BlinkingValue"...), steady or blinking between `value` and 0 every `blinkInterval`
// seconds of game time. Game systems that own a value set it from code instead.
#include <string>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class ShaderGlobal : public Component {
    QMX_COMPONENT(ShaderGlobal)
    std::string name;
    float value = 1.0f;
    float blinkInterval = 0.0f;  // 0: steady

    // The value published at game time t.
    float ValueAt(float t) const;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

    static void DeclareSettings(Settings<ShaderGlobal>& s);

private:
    int m_Id = -1;
    float m_Start = 0.0f;
};

}  // namespace qmx
