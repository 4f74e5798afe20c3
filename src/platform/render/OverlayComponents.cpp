// The small components that publish to the renderer: pixel-font labels and shader globals.
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/render/Overlay.h"
#include "platform/render/PixelFont.h"
#include "platform/render/PixelLabel.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderGlobal.h"

namespace qmx {

QMX_REGISTER_COMPONENT(PixelLabel)

void PixelLabel::DeclareSettings(Settings<PixelLabel>& s) {
    s.Field("text", &PixelLabel::text)
        .Field("anchor", &PixelLabel::anchor)
        .Field("pivot", &PixelLabel::pivot)
        .Field("offset", &PixelLabel::offset)
        .Field("pixelSize", &PixelLabel::pixelSize)
        .Field("color", &PixelLabel::color)
        .Field("shadow", &PixelLabel::shadow)
        .Field("background", &PixelLabel::background)
        .Field("padding", &PixelLabel::padding)
        .Field("clip", &PixelLabel::clip);
}

QMX_REGISTER_COMPONENT(ShaderGlobal)

void ShaderGlobal::DeclareSettings(Settings<ShaderGlobal>& s) {
    s.Field("name", &ShaderGlobal::name)
        .Field("value", &ShaderGlobal::value)
        .Field("blinkInterval", &ShaderGlobal::blinkInterval);
}

// Quads are drawn in the order they are added: panel, shadow, then text. A panel added last would
// cover the text.
void PixelLabel::LateUpdate() {
    if (text.empty()) return;
    glm::vec2 size = PixelFont::Measure(text, pixelSize);
    glm::vec2 pad = background.a > 0.0f ? glm::vec2(padding) : glm::vec2(0.0f);
    glm::vec2 box = size + pad * 2.0f;
    glm::vec2 screen{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    // Puts the pivot point of the padded box on the anchor plus offset. On a 1280x720 screen,
    // anchor and pivot (1, 1), offset (-16, -16) and a 200x40 box give the corner (1064, 664).
    // Flooring keeps the label on whole pixels.
    glm::vec2 topLeft = glm::floor(anchor * screen + offset - pivot * box);
    // The default clip has z below x, meaning none. A pushed clip must be popped below, or later
    // quads would be cut by it too.
    bool clipped = clip.z >= clip.x;
    if (clipped) Overlay::PushClip(clip);
    if (background.a > 0.0f) Overlay::Rect(topLeft, topLeft + box, background);
    if (shadow.a > 0.0f)
        PixelFont::Draw(text, topLeft + pad + glm::vec2(pixelSize), pixelSize, shadow);
    PixelFont::Draw(text, topLeft + pad, pixelSize, color);
    if (clipped) Overlay::PopClip();
}

// Starts lit and flips every interval: with an interval of 0.5 and a start of 10, t = 10.3 is
// phase 0 (value), 10.7 phase 1 (zero), 11 phase 2 (value).
float ShaderGlobal::ValueAt(float t) const {
    if (blinkInterval <= 0.0f) return value;
    long phase = static_cast<long>(std::floor((t - m_Start) / blinkInterval));
    return phase % 2 == 0 ? value : 0.0f;
}

void ShaderGlobal::OnEnable() {
    m_Id = name.empty() ? -1 : RenderSettings::GlobalId(name);
    // Set before ValueAt, which counts from it, so a blink restarts lit on every enable.
    m_Start = Time::time;
    if (m_Id >= 0) RenderSettings::SetGlobalFloat(m_Id, ValueAt(Time::time));
}

void ShaderGlobal::LateUpdate() {
    if (m_Id >= 0) RenderSettings::SetGlobalFloat(m_Id, ValueAt(Time::time));
}

void ShaderGlobal::OnDisable() {
    // A blink must not stay lit once its source is gone.
    if (m_Id >= 0 && blinkInterval > 0.0f) RenderSettings::SetGlobalFloat(m_Id, 0.0f);
}

}  // namespace qmx
