/*
 * Turns a window size into the canvas scale, using the fixed scaleFactor when the mode asks for it
 * or the reference size is not positive.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace qmx {

float Canvas::ScaleFor(glm::vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f)
        return std::max(scaleFactor, 0.01f);
    // At least one pixel per side keeps log2 finite below. Ratios of 2 and 0.5 at match 0.5 blend
    // to 1.
    float w = std::max(screen.x, 1.0f) / referenceResolution.x;
    float h = std::max(screen.y, 1.0f) / referenceResolution.y;
    switch (scaleMode) {
        case CanvasScaleMode::Expand:
            return std::min(w, h);
        case CanvasScaleMode::Shrink:
            return std::max(w, h);
        default: {
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2(std::log2(w) * (1.0f - m) + std::log2(h) * m);
        }
    }
}

}  // namespace qmx
