/*
 * Answers sphere, box and ray queries by walking the world's collider list. A collider must pass a
 * layer check, then a cheap test on its kept world bounds, and only then the exact shape test, so
 * the oriented shape is asked for just for near candidates. The overlap queries stop once the
 * caller's buffer is full, in list order and not by distance. The raycast goes through the whole
 * list and shortens its reach at each hit.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Shapes.h"

namespace qmx {

namespace {
// A layer outside 0 to k_Count - 1 matches no mask, not even k_All.
bool InMask(const Collider* c, unsigned mask) {
    int layer = c->Layer();
    return layer >= 0 && layer < Layers::k_Count && (mask & Layers::Mask(layer)) != 0;
}

// The broad test before the exact one: the colliders' kept world bounds against the query's,
// both widened a little so that rounding never turns away what the exact test would take.
constexpr float k_Slack = 1e-3f;

bool Near(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x + k_Slack && a.max.x >= b.min.x - k_Slack &&
           a.min.y <= b.max.y + k_Slack && a.max.y >= b.min.y - k_Slack &&
           a.min.z <= b.max.z + k_Slack && a.max.z >= b.min.z - k_Slack;
}

// Whether the ray meets the widened box at a distance in [0, maxDistance] (slabs).
bool RayNear(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const Bounds& b) {
    // The stretch of ray inside all slabs handled so far. Going along +x from 0 with maxDistance 4
    // and a box from x 5 to 6, t0 becomes about 4.998 while t1 stays near 4.001, so the box is
    // refused.
    float t0 = -k_Slack, t1 = maxDistance + k_Slack;
    for (int i = 0; i < 3; ++i) {
        const float lo = b.min[i] - k_Slack, hi = b.max[i] + k_Slack;
        // A ray parallel to the slab never crosses its faces, so only the origin's place decides,
        // and the division by almost zero is avoided.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo || origin[i] > hi) return false;
            continue;
        }
        float inv = 1.0f / dir[i];
        float a = (lo - origin[i]) * inv, c = (hi - origin[i]) * inv;
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a - k_Slack);
        t1 = std::min(t1, c + k_Slack);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

int Physics::OverlapSphere(const glm::vec3& center, float radius, Collider** results,
                           int maxResults, unsigned layerMask) {
    int count = 0;
    // The absolute value keeps min from passing max when the radius is negative.
    const glm::vec3 r(std::fabs(radius));
    const Bounds query{center - r, center + r};
    for (Collider* c : PhysicsWorld::Get().Colliders()) {
        if (count >= maxResults) break;
        if (!InMask(c, layerMask) || !Near(c->WorldBounds(), query)) continue;
        const OrientedBox& s = c->WorldShape();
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
    const Bounds around = shapes::BoxBounds(query);
    int count = 0;
    for (Collider* c : PhysicsWorld::Get().Colliders()) {
        if (count >= maxResults) break;
        if (!InMask(c, layerMask) || !Near(c->WorldBounds(), around)) continue;
        const OrientedBox& s = c->WorldShape();
        bool hit = c->GetShape() == Collider::Shape::Box
                       ? shapes::BoxBox(query, s)
                       : shapes::BoxSphere(query, s.center, s.halfExtents.x);
        if (hit) results[count++] = c;
    }
    return count;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit, unsigned layerMask) {
    // Distances run along the unit vector, so the length of direction does not matter; one too
    // short to normalise hits nothing and leaves hit untouched.
    float len = glm::length(direction);
    if (len < 1e-9f) return false;
    glm::vec3 dir = direction / len;
    bool any = false;
    float best = maxDistance;
    for (Collider* c : PhysicsWorld::Get().Colliders()) {
        if (!InMask(c, layerMask) || !RayNear(origin, dir, best, c->WorldBounds())) continue;
        const OrientedBox& s = c->WorldShape();
        glm::vec3 n;
        float t = c->GetShape() == Collider::Shape::Box
                      ? shapes::RayBox(origin, dir, s, n)
                      : shapes::RaySphere(origin, dir, s.center, s.halfExtents.x, n);
        // A negative t is a miss. Since best shrinks with each hit, RayNear then refuses colliders
        // wholly beyond it: after a hit at 3, one that starts at 7 skips the exact test.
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
