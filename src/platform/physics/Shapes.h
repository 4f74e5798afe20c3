#pragma once
// Exact tests between oriented boxes, spheres and rays (used by the world and the queries).
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace qmx::shapes {

bool BoxBox(const OrientedBox& a, const OrientedBox& b);
bool BoxSphere(const OrientedBox& box, const glm::vec3& c, float r);
inline bool SphereSphere(const glm::vec3& a, float ra, const glm::vec3& b, float rb) {
    glm::vec3 d = a - b;
    return glm::dot(d, d) <= (ra + rb) * (ra + rb);
}
// Distance along the unit direction to the first hit within maxDistance, or a negative value.
float RayBox(const glm::vec3& o, const glm::vec3& dir, const OrientedBox& box, glm::vec3& normal);
float RaySphere(const glm::vec3& o, const glm::vec3& dir, const glm::vec3& c, float r,
                glm::vec3& normal);
Bounds BoxBounds(const OrientedBox& b);

}  // namespace qmx::shapes
