/*
 * Draws a rectangle as a gradient, a rounded square, a nine-slice, a partial fill or a plain quad.
 * Draw tries these in a fixed order: the gradient replaces everything else, then the shadow goes
 * down first so that it lies beneath, then a corner radius takes precedence over the sprite's own
 * modes. Texture resolves the sprite name to an id and caches it, so most draws need no search by
 * name. DrawSliced serves both rounded corners and bordered sprites.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/render/Overlay.h"
#include "platform/ui/UIShapes.h"

namespace qmx {
namespace {

// Nine quads: corners keep their size `edge` (pixels: l, t, r, b) and texels `uvEdge`.
void DrawSliced(const UIRect& r, glm::vec4 edge, glm::vec4 uvEdge, glm::vec4 color, TextureId tex) {
    glm::vec2 size = r.Size();
    // Shrink the corners evenly when the rectangle is smaller than both of them.
    float sx = edge.x + edge.z > size.x && edge.x + edge.z > 0 ? size.x / (edge.x + edge.z) : 1.0f;
    // Edges of 20 and 20 on a 30-pixel side are scaled by 0.75 to 15 each, so they meet without
    // overlapping.
    float sy = edge.y + edge.w > size.y && edge.y + edge.w > 0 ? size.y / (edge.y + edge.w) : 1.0f;
    float xs[4] = {r.min.x, r.min.x + edge.x * sx, r.max.x - edge.z * sx, r.max.x};
    float ys[4] = {r.min.y, r.min.y + edge.y * sy, r.max.y - edge.w * sy, r.max.y};
    float us[4] = {0.0f, uvEdge.x, 1.0f - uvEdge.z, 1.0f};
    float vs[4] = {0.0f, uvEdge.y, 1.0f - uvEdge.w, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Zero-width strips are normal here, for example the middle column when the corners
            // use up the whole width.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Overlay::Rect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, color, tex,
                          {us[i], vs[j], us[i + 1], vs[j + 1]});
        }
}

}  // namespace

TextureId UIImage::Texture() {
    // The flag is needed besides the name, because an empty sprite equals the initial m_Loaded. An
    // id of 0 is cached too, so a name that gave no texture is not tried again until sprite
    // changes.
    if (!m_Resolved || m_Loaded != sprite) {
        m_Loaded = sprite;
        m_Resolved = true;
        if (sprite.empty())
            m_Texture = 0;
        else if (sprite.rfind("shape:", 0) == 0)
            m_Texture = UIShapes::Named(sprite);
        else if (TextureId id = Textures::Find(sprite))
            m_Texture = id;
        else
            m_Texture = Textures::Load(sprite);
    }
    // The image store may have been cleared (tests): look the name up again.
    if (m_Texture && !Textures::Get(m_Texture)) m_Resolved = false;
    return m_Texture;
}

void UIImage::Draw(const UIDrawContext& ctx) {
    glm::vec4 c = DrawColor(ctx);
    if (c.a <= 0.0f) return;
    UIRect r = ctx.rect;
    if (r.max.x <= r.min.x || r.max.y <= r.min.y) return;

    // The gradient texture already contains color, so only the state and group tints multiply it;
    // using c would apply color twice.
    if (gradient) {
        // A plain vertical gradient (square corners): the background of full-screen panels.
        Overlay::Rect(r.min, r.max, stateTint * ctx.tint, UIShapes::Gradient(color, gradientColor));
        return;
    }

    TextureId tex = Texture();
    if (shadowColor.a > 0.0f) {
        // The shadow does not take the state tint: a pressed button darkens, its shadow stays.
        glm::vec2 off = shadowOffset * ctx.scale;
        // The alpha follows the image and its groups so that both fade together: a shadow alpha of
        // 0.5 under a group alpha of 0.5 gives 0.25 for an opaque image.
        glm::vec4 sc = shadowColor * glm::vec4(1, 1, 1, ctx.tint.a * color.a);
        UIRect s{r.min + off, r.max + off};
        if (cornerRadius > 0.0f) {
            float e = std::min(cornerRadius * ctx.scale, std::min(s.Size().x, s.Size().y) * 0.5f);
            DrawSliced(s, glm::vec4(e), glm::vec4(0.5f), sc, UIShapes::RoundedSquare());
        } else {
            Overlay::Rect(s.min, s.max, sc, tex);
        }
    }
    if (cornerRadius > 0.0f) {
        float e = std::min(cornerRadius * ctx.scale, std::min(r.Size().x, r.Size().y) * 0.5f);
        // With texture edges of 0.5, each corner takes a quarter of the rounded square and the
        // strips between them stretch its centre line.
        DrawSliced(r, glm::vec4(e), glm::vec4(0.5f), c, UIShapes::RoundedSquare());
        return;
    }
    const Image* img = tex ? Textures::Get(tex) : nullptr;
    glm::vec4 uv{0, 0, 1, 1};
    if (flipX) std::swap(uv.x, uv.z);

    if (img && preserveAspect && img->height > 0) {
        float aspect = static_cast<float>(img->width) / img->height;
        glm::vec2 size = r.Size();
        // The side that would overflow is limited: a square image in a 200x100 rectangle becomes
        // 100x100, centred.
        glm::vec2 fit = size.x / size.y > aspect ? glm::vec2(size.y * aspect, size.y)
                                                 : glm::vec2(size.x, size.x / aspect);
        glm::vec2 centre = r.Center();
        r.min = centre - fit * 0.5f;
        r.max = centre + fit * 0.5f;
    }

    if (type == ImageType::Sliced && img) {
        // The border is in texels, so it is divided by the image size for texture coordinates but
        // multiplied by the canvas scale for pixels.
        glm::vec4 texel{border.x / img->width, border.y / img->height, border.z / img->width,
                        border.w / img->height};
        DrawSliced(r, border * ctx.scale, texel, c, tex);
        return;
    }
    if (type == ImageType::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (fillMethod == FillMethod::Horizontal) {
            float w = r.Size().x * f;
            if (fillOrigin == 0) {
                r.max.x = r.min.x + w;
                // The texture is cropped with the rectangle, not squeezed into it. At 0.25 the
                // right edge samples 0.25, or 0.75 with flipX, where the coordinates run from 1 to
                // 0.
                uv.z = glm::mix(uv.x, uv.z, f);
            } else {
                r.min.x = r.max.x - w;
                uv.x = glm::mix(uv.z, uv.x, f);
            }
        } else {
            float h = r.Size().y * f;
            if (fillOrigin == 0) {
                r.min.y = r.max.y - h;
                // Texture v is 0 at the top, so a fill rising from the bottom shows the last part:
                // at 0.25 it starts at 0.75.
                uv.y = 1.0f - f;
            } else {
                r.max.y = r.min.y + h;
                uv.w = f;
            }
        }
    }
    Overlay::Rect(r.min, r.max, c, tex, uv);
}

}  // namespace qmx
