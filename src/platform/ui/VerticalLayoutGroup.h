#pragma once
// Stacks the active children top to bottom in sibling order, each as wide as the group less
// the padding and as tall as its own size delta, with `spacing` between them. Reordering or
// hiding children re-flows the column at the next layout (boards, lists).
#include <glm/glm.hpp>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class VerticalLayoutGroup : public Component {
    QMX_COMPONENT(VerticalLayoutGroup)
    float spacing = 0.0f;
    glm::vec4 padding{0.0f};  // left, top, right, bottom, canvas units

    static void DeclareSettings(Settings<VerticalLayoutGroup>& s);

    // Places the children's rectangles; the UI system calls it before laying them out.
    void Arrange() const;
};

}  // namespace qmx
