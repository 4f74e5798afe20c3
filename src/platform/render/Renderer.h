#pragma once
// Base of everything that draws in the 3D/2D world (mesh and sprite renderers, particles).
// The entity's layer decides which cameras see it.
#include "platform/core/Component.h"

namespace qmx {

class Renderer : public Component {
public:
    // Hidden renderers stay in the world but are not drawn.
    bool visible = true;
};

}  // namespace qmx
