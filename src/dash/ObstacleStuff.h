#pragma once
// Data on each obstacle template of the jump-and-duck mode: its identity for the spawner's
// no-three-in-a-row rule, the gap that follows it and the speed from which it may appear.
#include <string>

#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class ObstacleStuff : public Component {
    QMX_COMPONENT(ObstacleStuff)
    std::string uniqueName;
    float minGap = 500.0f;
    float minSpeed = 0.0f;

    static void DeclareSettings(Settings<ObstacleStuff>& s);
};

}  // namespace qmx::dash
