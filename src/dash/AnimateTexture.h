#pragma once
// Scrolls a mesh's texture with the run: the offset moves along `direction` at the world's
// speed (times `speedMultiplier`), measured in the quad's own width so that a horizontal
// scroll on a quad of width = local scale x keeps pace with the ground. Like the Level it
// reads, it does not stop at game over.
#include <glm/glm.hpp>

#include "dash/Level.h"
#include "platform/data/ComponentMacro.h"
#include "platform/render/MeshRenderer.h"

namespace qmx::dash {

class AnimateTexture : public Component {
    QMX_COMPONENT(AnimateTexture)
    Ref<Level> level;            // the main Level when not set
    Ref<MeshRenderer> renderer;  // its own when not set
    glm::vec2 direction{0.0f, 1.0f};
    float speedMultiplier = 1.0f;

    static void DeclareSettings(Settings<AnimateTexture>& s);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace qmx::dash
