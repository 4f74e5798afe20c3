/*
 * Gathers the renderers under a root into a list, then sets each one's entity layer; a null root
 * does nothing.
 */
#include "flow/Helpers.h"

#include <vector>

#include "platform/core/Entity.h"
#include "platform/render/Renderer.h"

namespace qmx {

void Helpers::SetRendererLayerRecursive(Entity* root, int layer) {
    if (!root) return;
    std::vector<Renderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    for (Renderer* r : renderers) r->GetEntity()->layer = layer;
}

}  // namespace qmx
