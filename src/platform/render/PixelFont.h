#pragma once
// A built-in 5x7 pixel font drawn on the overlay: debug read-outs and the renderer showcase.
// Upper-case letters, digits and common punctuation (lower case draws as upper case, anything
// else as a blank). Game UI text uses the UI toolkit's TTF fonts instead.
#include <glm/glm.hpp>
#include <string_view>

#include "platform/render/Texture.h"

namespace qmx {

class PixelFont {
public:
    static constexpr int k_GlyphWidth = 5;
    static constexpr int k_GlyphHeight = 7;
    static constexpr int k_Advance = 6;  // glyph width plus one pixel of spacing

    // Size in window pixels of a line of text with font pixels of `scale` window pixels.
    static glm::vec2 Measure(std::string_view text, float scale);
    // Adds the text to the overlay with its top-left corner at `topLeft`.
    static void Draw(std::string_view text, glm::vec2 topLeft, float scale, glm::vec4 color);
    // The glyph atlas (created on first use) and a glyph's cell in it (u0, v0, u1, v1).
    static TextureId Atlas();
    static glm::vec4 GlyphUv(char c);
    // Whether font pixel (x, y) of the glyph is set (tests, CPU drawing).
    static bool Pixel(char c, int x, int y);
};

}  // namespace qmx
