#include "dash/AnimateTexture.h"

#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(AnimateTexture)

void AnimateTexture::DeclareSettings(Settings<AnimateTexture>& s) {
    s.Field("level", &AnimateTexture::level)
        .Field("renderer", &AnimateTexture::renderer)
        .Field("direction", &AnimateTexture::direction)
        .Field("speedMultiplier", &AnimateTexture::speedMultiplier);
}

void AnimateTexture::Start() {
    if (!level) level = Level::Main();
    if (!renderer) renderer = GetEntity()->GetComponent<MeshRenderer>();
}

void AnimateTexture::Update() {
    float width = GetEntity()->LocalScale().x;
    // No direction or a flat quad gives no sensible scroll: stay put rather than fill the
    // offset with NaNs.
    if (!level || !renderer || glm::dot(direction, direction) < 1e-12f || width == 0.0f) return;
    Material& m = renderer->material;
    m.mainTextureOffset += glm::normalize(direction) * Time::deltaTime * level->mainSpeed *
                           speedMultiplier * m.mainTextureScale.x / width;
}

}  // namespace qmx::dash
