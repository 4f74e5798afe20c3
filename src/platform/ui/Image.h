#pragma once
// A coloured or textured rectangle (registered for content as "Image"). `sprite` is a PNG under the
// content folder, an image name in `Textures`, or a shape ("shape:round", a registered figure...;
// see UIShapes); empty is plain colour. `cornerRadius` (canvas units) rounds the corners (a
// 9-sliced rounded square). `Sliced` stretches the middle of the sprite and keeps its `border`
// (texels: left, top, right, bottom); `Filled` shows `fillAmount` of it from `fillOrigin`. With
// `gradient` on, the colour runs from `color` at the top to `gradientColor` at the bottom (square
// corners). A drop shadow (`shadowColor`, offset in canvas units) gives buttons some depth.
#include <string>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace qmx {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };
template <>
struct EnumNames<ImageType> {
    static constexpr const char* const names[] = {"Simple", "Sliced", "Filled"};
    static constexpr int count = 3;
};
template <>
struct EnumNames<FillMethod> {
    static constexpr const char* const names[] = {"Horizontal", "Vertical"};
    static constexpr int count = 2;
};

class UIImage : public Graphic {
    QMX_COMPONENT(UIImage)
    std::string sprite;
    ImageType type = ImageType::Simple;
    glm::vec4 border{0.0f};
    float cornerRadius = 0.0f;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    bool gradient = false;
    glm::vec4 gradientColor{1.0f};
    bool preserveAspect = false;
    bool flipX = false;
    glm::vec4 shadowColor{0.0f};  // alpha 0: no drop shadow
    glm::vec2 shadowOffset{0.0f, 6.0f};

    static void DeclareSettings(Settings<UIImage>& s) {
        DeclareGraphic(s);
        s.Field("sprite", &UIImage::sprite)
            .Field("type", &UIImage::type)
            .Field("border", &UIImage::border)
            .Field("cornerRadius", &UIImage::cornerRadius)
            .Field("fillAmount", &UIImage::fillAmount)
            .Field("fillMethod", &UIImage::fillMethod)
            .Field("fillOrigin", &UIImage::fillOrigin)
            .Field("gradient", &UIImage::gradient)
            .Field("gradientColor", &UIImage::gradientColor)
            .Field("preserveAspect", &UIImage::preserveAspect)
            .Field("flipX", &UIImage::flipX)
            .Field("shadowColor", &UIImage::shadowColor)
            .Field("shadowOffset", &UIImage::shadowOffset);
    }

    void Draw(const UIDrawContext& ctx) override;
    TextureId Texture();

protected:
    // The image is found (or built) as it joins the world, not at its first draw a frame later.
    void OnEnable() override { Texture(); }

private:
    std::string m_Loaded;
    TextureId m_Texture = 0;
    bool m_Resolved = false;
};

}  // namespace qmx
