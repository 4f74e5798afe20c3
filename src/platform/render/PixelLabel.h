#pragma once
// A line of text in the built-in pixel font on the overlay, optionally on a panel: debug
// read-outs and the showcase's title. Placed at `anchor` (0..1 of the screen, 0,0 top-left)
// plus `offset` pixels; `pivot` (0..1 of the label) is the point that sits there.
#include <glm/glm.hpp>
#include <string>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class PixelLabel : public Component {
    QMX_COMPONENT(PixelLabel)
    std::string text;
    glm::vec2 anchor{0, 0};
    glm::vec2 pivot{0, 0};
    glm::vec2 offset{16, 16};
    float pixelSize = 4.0f;  // window pixels per font pixel
    glm::vec4 color{1.0f};
    glm::vec4 shadow{0, 0, 0, 0.6f};   // drawn one font pixel down-right (alpha 0: none)
    glm::vec4 background{0, 0, 0, 0};  // panel behind the text (alpha 0: none)
    float padding = 12.0f;
    glm::vec4 clip{0, 0, -1, -1};  // x0, y0, x1, y1 in window pixels: only this part shows

    void LateUpdate() override;

    static void DeclareSettings(Settings<PixelLabel>& s);
};

}  // namespace qmx
