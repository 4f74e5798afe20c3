#pragma once
// One of four ground tiles in a loop: placed `terrainOffset` tile widths to the right at start,
// and moved four widths to the right once it has scrolled a whole width past x = 0.
#include "platform/data/ComponentMacro.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::dash {

class RestartTerrain : public Component {
    QMX_COMPONENT(RestartTerrain)
    Ref<SpriteRenderer> spriteRenderer;  // its own when not set
    int terrainOffset = 0;

    static void DeclareSettings(Settings<RestartTerrain>& s);

protected:
    void Start() override;
    void Update() override;

private:
    float m_Width = 0.0f;
};

// Width in world units of a sprite as drawn (its image or cell over pixelsPerUnit, scaled).
float SpriteWidth(SpriteRenderer& sprite);

}  // namespace qmx::dash
