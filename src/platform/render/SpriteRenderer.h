#pragma once
// Draws an image (or a cell of it) as a quad in the world, facing -Z, centred on the entity.
// Size in world units is pixels / pixelsPerUnit. Nearest filtering: sprites are pixel art.
#include <glm/glm.hpp>
#include <string>

#include "platform/data/ComponentMacro.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace qmx {

class SpriteRenderer : public Renderer {
    QMX_COMPONENT(SpriteRenderer)
    std::string sprite;          // content path of a PNG
    glm::vec4 rect{0, 0, 0, 0};  // cell in pixels x, y, w, h (w = 0: whole image)
    glm::vec4 color{1.0f};       // tint and opacity
    float pixelsPerUnit = 16.0f;
    int sortingOrder = 0;  // higher draws later (on top)
    bool flipX = false;

    TextureId Texture();  // loads on first use

    static void DeclareSettings(Settings<SpriteRenderer>& s);

private:
    TextureId m_Texture = 0;
    std::string m_Loaded;
};

}  // namespace qmx
