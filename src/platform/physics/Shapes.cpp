/*
 * Tests boxes, spheres and rays against each other by moving the problem into a box's own frame,
 * where its faces line up with the axes. The functions keep no state and work only on the shapes
 * passed in. Overlap tests count touching as overlap. Ray tests return a distance only if `dir`
 * has unit length, give -1 for a miss, and set `normal` only on a hit.
 */
#include "platform/physics/Shapes.h"

#include <cmath>
#include <limits>

namespace qmx::shapes {

Bounds BoxBounds(const OrientedBox& b) {
    glm::mat3 m = glm::mat3_cast(b.rotation);
    glm::vec3 ext(0.0f);
    for (int i = 0; i < 3; ++i) ext += glm::abs(m[i]) * b.halfExtents[i];
    return {b.center - ext, b.center + ext};
}

bool BoxBox(const OrientedBox& a, const OrientedBox& b) {
    // Separating axis test (the 15 axes of two boxes).
    const glm::mat3 A = glm::mat3_cast(a.rotation), B = glm::mat3_cast(b.rotation);
    const glm::vec3 ea = a.halfExtents, eb = b.halfExtents;
    const float eps = 1e-6f;
    glm::mat3 R, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // R holds b's axes seen from a, so the projections below need only products of its
            // entries.
            R[i][j] = glm::dot(A[i], B[j]);
            // Parallel edges have a cross product near zero, leaving both sides of the edge tests
            // near zero; the small addition stops rounding from reporting a false gap.
            absR[i][j] = std::fabs(R[i][j]) + eps;
        }
    glm::vec3 tw = b.center - a.center;
    glm::vec3 t(glm::dot(tw, A[0]), glm::dot(tw, A[1]), glm::dot(tw, A[2]));
    // Each loop looks for an axis with a gap, and one is enough to rule out overlap. Aligned boxes
    // with half extents 0.5 and centres 1.2 apart on x fail here, as 1.2 exceeds about 1.0.
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + eb[j]) return false;
    }
    // Cross products of one edge from each box. They are not normalised, which is fine because
    // both sides of the comparison scale alike.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float d = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            if (d > ra + rb) return false;
        }
    }
    return true;
}

bool BoxSphere(const OrientedBox& box, const glm::vec3& c, float r) {
    glm::vec3 local = glm::inverse(box.rotation) * (c - box.center);
    // A centre inside the box clamps to itself, so the distance is zero and it overlaps.
    glm::vec3 closest = glm::clamp(local, -box.halfExtents, box.halfExtents);
    glm::vec3 d = local - closest;
    return glm::dot(d, d) <= r * r;
}

float RayBox(const glm::vec3& o, const glm::vec3& dir, const OrientedBox& box, glm::vec3& normal) {
    glm::quat inv = glm::inverse(box.rotation);
    glm::vec3 lo = inv * (o - box.center), ld = inv * dir;
    // Starting tmin at 0 cuts off the part of the line behind the origin.
    float tmin = 0.0f, tmax = std::numeric_limits<float>::max();
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, otherwise they set no limit.
        if (std::fabs(ld[i]) < 1e-9f) {
            if (lo[i] < -box.halfExtents[i] || lo[i] > box.halfExtents[i]) return -1.0f;
            continue;
        }
        float t1 = (-box.halfExtents[i] - lo[i]) / ld[i];
        float t2 = (box.halfExtents[i] - lo[i]) / ld[i];
        float s = -1.0f;
        // Moving along +axis, the ray enters by the negative face, hence normal sign -1; moving
        // the other way swaps both.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        // The ray must be between all three pairs of faces at once; leaving one before entering
        // another is a miss.
        if (tmin > tmax) return -1.0f;
    }
    glm::vec3 n(0.0f);
    if (axis >= 0)
        n[axis] = sign;
    else
        n = -ld;  // origin inside the box
    normal = glm::normalize(box.rotation * n);
    return tmin;
}

float RaySphere(const glm::vec3& o, const glm::vec3& dir, const glm::vec3& c, float r,
                glm::vec3& normal) {
    glm::vec3 m = o - c;
    float b = glm::dot(m, dir);
    float cc = glm::dot(m, m) - r * r;
    // Origin outside the sphere and heading away from its centre.
    if (cc > 0.0f && b > 0.0f) return -1.0f;
    float disc = b * b - cc;
    if (disc < 0.0f) return -1.0f;
    // From 5 units before the centre of a sphere of radius 1, b = -5, cc = 24, disc = 1 and t = 4.
    // An origin inside gives a negative root, raised to 0.
    float t = std::max(0.0f, -b - std::sqrt(disc));
    glm::vec3 p = o + dir * t;
    glm::vec3 n = p - c;
    // At the exact centre no outward direction exists, so the normal faces back along the ray.
    normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : -dir;
    return t;
}

}  // namespace qmx::shapes
