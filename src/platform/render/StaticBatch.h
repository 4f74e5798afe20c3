#pragma once
// Static batching: the meshes under an entity that never move relative to it (a track segment's
// ground, trees, fences) are merged when it is made, one mesh per look (material and layer), each
// drawn by one renderer on a child of that entity: a handful of draw calls instead of one a part.
// The merged renderers stop drawing; their entities (colliders and all) stay. Only plain parts
// are merged: an entity with anything but a mesh renderer or colliders on it or on its parents
// below the root (an animation, a pickup) keeps its own draw call, as do blended materials.
namespace qmx {

class Entity;

class StaticBatch {
public:
    // Merges the parts under `root`, leaving out everything under `skip` (may be null).
    // Returns how many renderers were merged.
    static int Combine(Entity& root, const Entity* skip = nullptr);
};

}  // namespace qmx
