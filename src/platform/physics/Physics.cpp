/*
 * Answers overlap and ray queries by walking the physics world's whole list of registered
 * colliders, filtering by layer before the costlier shape test. The sorted proxies of the fixed
 * step are not used, so no step has to run first, and the cost grows with the number of colliders.
 * Overlap results come in list order, which changes when a collider unregisters, so callers must
 * not rely on it.
 */
#include "platform/physics/Physics.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Shapes.h"

namespace qmx {

namespace {
// A layer outside 0 to k_Count - 1 matches no mask, not even k_All, and the range test runs before
// Mask() sees the number.
bool InMask(const Collider* c, unsigned mask) {
    int layer = c->Layer();
    return layer >= 0 && layer < Layers::k_Count && (mask & Layers::Mask(layer)) != 0;
}
}  // namespace

int Physics::OverlapSphere(const glm::vec3& center, float radius, Collider** results,
                           int maxResults, unsigned layerMask) {
    int count = 0;
    for (Collider* c : PhysicsWorld::Get().Colliders()) {
        // Tested before writing, so a maxResults of zero or less leaves the buffer alone. A return
        // equal to maxResults may mean that more colliders overlap.
        if (count >= maxResults) break;
        if (!InMask(c, layerMask)) continue;
        OrientedBox s = c->WorldShape();
        bool hit = c->GetShape() == Collider::Shape::Box
                       ? shapes::BoxSphere(s, center, radius)
                       : shapes::SphereSphere(s.center, s.halfExtents.x, center, radius);
        if (hit) results[count++] = c;
    }
    return count;
}

int Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                        const glm::quat& rotation, Collider** results, int maxResults,
                        unsigned layerMask) {
    OrientedBox query{center, halfExtents, rotation};
    int count = 0;
    for (Collider* c : PhysicsWorld::Get().Colliders()) {
        if (count >= maxResults) break;
        if (!InMask(c, layerMask)) continue;
        OrientedBox s = c->WorldShape();
        bool hit = c->GetShape() == Collider::Shape::Box
                       ? shapes::BoxBox(query, s)
                       : shapes::BoxSphere(query, s.center, s.halfExtents.x);
        if (hit) results[count++] = c;
    }
    return count;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit, unsigned layerMask) {
    float len = glm::length(direction);
    // A zero direction cannot be normalised; it counts as a miss and leaves `hit` untouched.
    if (len < 1e-9f) return false;
    // With a unit direction, t is a world distance: direction (0, 0, 5) with maxDistance 10
    // reaches 10 units, not 50.
    glm::vec3 dir = direction / len;
    bool any = false;
    float best = maxDistance;
    for (Collider* c : PhysicsWorld::Get().Colliders()) {
        if (!InMask(c, layerMask)) continue;
        OrientedBox s = c->WorldShape();
        glm::vec3 n;
        float t = c->GetShape() == Collider::Shape::Box
                      ? shapes::RayBox(origin, dir, s, n)
                      : shapes::RaySphere(origin, dir, s.center, s.halfExtents.x, n);
        // `best` shrinks with each hit, so farther colliders drop out whatever the list order.
        // Negative t means a miss, and at equal distance the later collider wins.
        if (t >= 0.0f && t <= best) {
            best = t;
            any = true;
            hit.collider = c;
            hit.distance = t;
            hit.point = origin + dir * t;
            hit.normal = n;
        }
    }
    return any;
}

}  // namespace qmx
