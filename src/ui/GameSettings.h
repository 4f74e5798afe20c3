#pragma once
// Graphics at start: lowers the global shader level of detail to 200, the phone setting,
// when it is created and on `SetGraphics`.
#include "platform/data/ComponentMacro.h"

namespace qmx {

class GameSettings : public Component {
    QMX_COMPONENT(GameSettings)
    void SetGraphics();

protected:
    void Awake() override { SetGraphics(); }
};

}  // namespace qmx
