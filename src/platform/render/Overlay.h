#pragma once
// Screen-space 2D draw list (UI canvases, debug overlay), refilled every frame and drawn after
// the 3D scene in submission order. Coordinates are window pixels, origin top-left, y down.
// Fill it before the render phase (Update, LateUpdate, AfterUpdate); the renderer clears it
// once the frame is drawn (headless too).
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Texture.h"

namespace qmx {

struct OverlayQuad {
    glm::vec2 min;  // top-left
    glm::vec2 max;  // bottom-right
    glm::vec4 uv;   // u0, v0, u1, v1 (v0 = top row)
    glm::vec4 color;
    TextureId texture = 0;
    glm::vec4 clip;  // x0, y0, x1, y1 in pixels; quads outside are cut (x1 < x0: no clip)
};

class Overlay {
public:
    static void Clear();
    static void Add(const OverlayQuad& quad);
    static void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color, TextureId texture = 0,
                     glm::vec4 uv = {0, 0, 1, 1});
    static void PushClip(glm::vec4 clip);
    static void PopClip();
    static const std::vector<OverlayQuad>& Quads();
};

}  // namespace qmx
