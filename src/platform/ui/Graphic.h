#pragma once
// Base of everything a canvas draws (images, texts). `raycastTarget` graphics take part in
// pointer hits; the event goes to the first control found from the hit graphic upwards.
#include <glm/glm.hpp>

#include "platform/data/ComponentType.h"
#include "platform/ui/RectTransform.h"

namespace qmx {

// What a graphic draws with this frame: its rectangle in window pixels, the canvas scale
// (pixels per canvas unit) and the colour multiplier of the groups above it.
struct UIDrawContext {
    UIRect rect;
    float scale = 1.0f;
    glm::vec4 tint{1.0f};
};

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    template <class T>
    static void DeclareGraphic(Settings<T>& s) {
        s.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }

    virtual void Draw(const UIDrawContext& ctx) = 0;

    // Set by the control that owns this graphic (state colours); multiplies `color`.
    glm::vec4 stateTint{1.0f};
    glm::vec4 DrawColor(const UIDrawContext& ctx) const { return color * stateTint * ctx.tint; }
};

}  // namespace qmx
