#pragma once
// Queries against the 3D colliders, with layer masks, writing into caller buffers (no
// allocation). Triggers are found as well as solid colliders. They read each collider's
// current placement, so something placed earlier in the same frame is found.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Layers.h"

namespace qmx {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    // Colliders overlapping the sphere; returns how many were written (at most maxResults).
    static int OverlapSphere(const glm::vec3& center, float radius, Collider** results,
                             int maxResults, unsigned layerMask = Layers::k_All);
    // Colliders overlapping the box (half extents along its rotated axes).
    static int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                          const glm::quat& rotation, Collider** results, int maxResults,
                          unsigned layerMask = Layers::k_All);
    // The nearest collider the ray meets within maxDistance; false when none.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit& hit, unsigned layerMask = Layers::k_All);
};

}  // namespace qmx
