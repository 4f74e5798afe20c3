#pragma once
// The scene's directional light: it shines along its entity's +Z.
#include <glm/glm.hpp>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class Light : public Component {
    QMX_COMPONENT(Light)
    glm::vec4 color{1.0f};
    float intensity = 1.0f;

    static Light* Main();
    static void DeclareSettings(Settings<Light>& s);
};

}  // namespace qmx
