#pragma once
// Small shared scene utilities.

namespace qmx {

class Entity;

class Helpers {
public:
    // Moves the entity of every renderer under root (root included, inactive ones too) to the
    // given render layer. Entities without a renderer keep theirs.
    static void SetRendererLayerRecursive(Entity* root, int layer);
};

}  // namespace qmx
