#pragma once
// Images the UI makes itself instead of shipping: a rounded square for 9-sliced panels, a
// disc, vertical gradients, and a few pixel-art figures (the menu's dinosaur, a cactus, a
// cloud) drawn from text grids. Each is built once and kept in `Textures`.
#include <glm/glm.hpp>
#include <string>

#include "platform/render/Texture.h"

namespace qmx {

class UIShapes {
public:
    static constexpr int k_RoundSize = 64;  // the rounded square's side; corners are half of it
    static TextureId RoundedSquare();
    static TextureId Disc();
    static TextureId Gradient(glm::vec4 top, glm::vec4 bottom);
    // "shape:dino", "shape:cactus", "shape:cloud", "shape:heart", "shape:magnet", "shape:x2",
    // "shape:shield", "shape:disc", "shape:round"; 0 if unknown.
    static TextureId Named(const std::string& name);
};

}  // namespace qmx
