#pragma once
// Images the UI makes itself instead of shipping: a rounded square for 9-sliced panels, a
// disc, vertical gradients, a cloud and a heart, and any pixel-art figure a game registers by
// name as a text grid ('#' is opaque). Each is built once and kept in `Textures`: a registered
// figure when it is registered (not at its first draw in the middle of a run), the others on
// first use.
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
    // "shape:cloud", "shape:heart", "shape:disc", "shape:round" or a registered name; 0 if
    // unknown.
    static TextureId Named(const std::string& name);
    // Registers a figure drawn from `count` rows of text; the rows must outlive the process
    // (static tables). Registering a name again replaces it.
    static void RegisterGrid(const std::string& name, const char* const* rows, int count);
};

}  // namespace qmx
